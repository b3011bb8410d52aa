#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"

class Alphabet;
class FlxSprite;
class FlxTimer;

// The first screen: on the first visit of a run a timed intro of bitmap-font lines on the beats
// of the menu music, then the bumping logo, the dancing figure and the press-to-begin banner.
// Later visits show the title at once. Confirm leads to the language choice 2 s later.
class TitleState : public MusicBeatState
{
public:
    // Set by the first visit's intro set-up (music, tempo, default transitions); never cleared.
    static inline bool initialized = false;
    // The wipes every later screen change plays (set once, by the first title).
    static void setDefaultTransitions();

    explicit TitleState(std::shared_ptr<TransitionData> transIn = nullptr,
                        std::shared_ptr<TransitionData> transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;
    FlxState* newInstance() const override { return new TitleState; }

    void startIntro();
    void skipIntro();
    // The intro file as lines of texts (each line cut at "--"); an unreadable file gives no lines.
    std::vector<std::vector<std::string>> getIntroTextShit() const;
    void createCoolText(const std::vector<std::string>& textArray);
    void addMoreText(const std::string& text);
    void deleteCoolText();

    FlxSprite* logoBl = nullptr;
    FlxSprite* gfDance = nullptr;
    bool danceLeft = false;
    FlxSprite* titleText = nullptr;
    // Holds blackScreen and the intro lines; owned by the state (also once removed from it).
    FlxGroup* credGroup = nullptr;
    // The intro lines now shown, in order of creation; they belong to credGroup.
    std::vector<Alphabet*> textGroup;
    FlxSprite* blackScreen = nullptr;
    std::vector<std::string> curWacky;
    bool transitioning = false;
    bool skippedIntro = false;

private:
    void pickWacky();
    std::unique_ptr<FlxGroup> removedCredGroup;
    std::shared_ptr<FlxTimer> rockTimer;
    std::shared_ptr<FlxTimer> leaveTimer;
};
