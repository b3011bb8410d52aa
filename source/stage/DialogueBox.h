#pragma once

#include <functional>
#include <memory>
#include <string>
#include <deque>
#include <vector>

#include "core/FlxBasic.h"
#include "graphics/FlxSpriteGroup.h"

class Alphabet;
class FlxSound;
class FlxText;
class FlxTypeText;
class Portrait;

// The dialogue scene before or after a song: a backdrop, a speech bubble, portraits and typing
// texts that play a dialogue script line by line (grammar in DialogueScript). The owner adds the
// box to its state when the dialogue should run and sets `finishThing`, which the box calls
// 1.2 s after its closing starts; the box then kills itself and stops the current music.
//
// The box owns its members (as a sprite group) and the never-shown `dialogue` text. Its timers
// and tweens stop when it is destroyed. Bad script lines never throw: unknown speakers are shown
// with a trace, unsafe asset names are traced and skipped, a step that finds no line left closes
// the dialogue.
class DialogueBox : public FlxSpriteGroup
{
public:
    // The Bool is not read. The lines are the script (see DialogueScript), head first.
    DialogueBox(bool talkingRight = false, std::vector<std::string> dialogueList = {});
    ~DialogueBox() override;

    FlxSprite* box = nullptr;
    FlxText* skipText = nullptr;
    std::string curCharacter;
    std::string curAnim;
    std::string prevChar;
    std::vector<std::string> effectQue{""};
    std::vector<std::string> effectParamQue{""};
    std::unique_ptr<Alphabet> dialogue;
    std::deque<std::string> dialogueList;
    FlxTypeText* swagDialogue = nullptr;
    FlxText* dropText = nullptr;
    FlxTypeText* cutsceneDialogue = nullptr;
    FlxSprite* cutsceneImage = nullptr;
    FlxWeak<FlxSound> sound;
    std::function<void()> finishThing;
    Portrait* portraitBF = nullptr;
    Portrait* portraitGF = nullptr;
    Portrait* portraitVESSA = nullptr;
    Portrait* portraitNOCHAR = nullptr;
    Portrait* portraitBGFADES = nullptr;
    FlxSprite* bgFade = nullptr;
    FlxSprite* blackBG = nullptr;
    FlxSprite* brightLight = nullptr;
    bool canAdvance = false;
    bool language = false;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool isEnding = false;

    // The speaker portraits hiding and effects act on (the narrator is not one of them).
    std::vector<Portrait*> portraitArray() const;

    void update(double elapsed) override;
    // One step: consumes any run of commands at the head and shows the first shown line.
    void startDialogue();
    // Drops leading empty lines and parses the head line into curCharacter, curAnim and its TEXT.
    void cleanDialog();
    void changeSound(const std::string& name, double volume);
    void runEffectsQue();
    void hideAll();
    void endDialogue();

    void effectEnterStageLeft(double speed = 1);
    void effectEnterStageRight(double speed = 1);
    void effectExitStageLeft(double speed = 1);
    void effectExitStageRight(double speed = 1);
    void effectFadeIn(double speed = 1);
    void effectFadeOut(double speed = 1);
    void effectFlipDirection();
    void effectFlipRight();
    void effectToLeft(double speed = 1);
    void effectToRight(double speed = 1);

    void destroy() override;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    static DialogueBox* createInstance(const std::vector<Dynamic>& args);

    // Points the play state's dialogue-box hook at this class. Called once at start-up.
    static void install();

private:
    // Acts on the head line; true when it was a command (consumed, the step goes on).
    enum class Step { Shown, ShownWithoutText, Command };
    Step runHeadLine();
    void showHeadText();
    void timedAdvance(double seconds, const char* traceText);
    FlxWeak<FlxSound> typingSound;
};
