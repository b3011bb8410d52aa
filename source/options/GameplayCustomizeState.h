#pragma once

#include <memory>

#include "app/MusicBeatState.h"
#include "core/FlxGroup.h"

class Boyfriend;
class Character;
class FlxCamera;
class FlxObject;
class FlxSprite;
class FlxText;

// The screen that places the play state's judgement display: a preview of the default stage
// with the three characters and both strum lines, and the "sick" image, dragged with the mouse.
// Its top-left corner is saved ("changedHitX", "changedHitY", "changedHit") when the button is
// released over it and when R puts it back to the default; never while dragging. BACK returns
// to a new options screen.
class GameplayCustomizeState : public MusicBeatState
{
public:
    explicit GameplayCustomizeState(std::shared_ptr<TransitionData> transIn = nullptr,
                                    std::shared_ptr<TransitionData> transOut = nullptr);
    ~GameplayCustomizeState() override;

    double defaultX = 0;
    double defaultY = 0;
    FlxSprite* sick = nullptr;
    FlxSprite* background = nullptr;
    FlxSprite* front = nullptr;
    FlxSprite* curt = nullptr;
    Boyfriend* bf = nullptr;
    Character* dad = nullptr;
    Character* gf = nullptr;
    FlxSprite* strumLine = nullptr;
    FlxTypedGroup<FlxSprite>* strumLineNotes = nullptr;
    // The player's arrows, also members of strumLineNotes (which owns them); never drawn itself.
    std::unique_ptr<FlxTypedGroup<FlxSprite>> playerStrums;
    FlxCamera* camHUD = nullptr;
    FlxText* text = nullptr;
    FlxSprite* blackBorder = nullptr;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;
    void generateStaticArrows(int player);

private:
    FlxObject* camFollow = nullptr;
};
