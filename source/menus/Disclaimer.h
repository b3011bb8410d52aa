#pragma once

#include <memory>
#include <string>

#include "app/MusicBeatState.h"
#include "menus/SetLanguage.h"

class FlxSprite;
class FlxText;
class FlxTimer;

// The notice shown after the language choice, in the saved language; ACCEPT opens the main menu.
class Disclaimer : public MusicBeatState
{
public:
    static const std::string englishText;
    static const std::string japaneseText;
    static const std::string spanishText;

    explicit Disclaimer(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;

    ColorCycle cycle;
    FlxSprite* bg = nullptr;
    FlxText* english = nullptr;
    FlxText* japanese = nullptr;
    FlxText* spanish = nullptr;

private:
    std::shared_ptr<FlxTimer> colorTimer;
};
