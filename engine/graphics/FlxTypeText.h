#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/FlxBasic.h"
#include "graphics/FlxText.h"

class FlxSound;

// Text that types itself out, one character (code point) every `delay` seconds.
//
// Sounds: at each update in which characters appear, one sound picked at random from `sounds`
// plays. With `finishSounds` a blip still playing is left to finish (the pick then stays
// silent); without it every sound is stopped and the pick restarts. Sounds are not owned (the
// sound list holds them) and a destroyed one is skipped. Typing and its sounds run whether or
// not the text is visible.
class FlxTypeText : public FlxText
{
public:
    FlxTypeText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
                bool embeddedFont = true);

    double delay = 0.05;
    double eraseDelay = 0.02;
    std::string prefix;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    bool autoErase = false;
    double waitTime = 1;
    bool paused = false;
    bool finishSounds = false;
    std::vector<FlxWeak<FlxSound>> sounds;
    // Called once the whole text has appeared, and once it has been erased.
    std::function<void()> completeCallback;
    std::function<void()> eraseCallback;

    // The text to type; shows nothing of it until start.
    void resetText(const std::string& text);
    // Starts typing at `delay` s per character; forceRestart empties what is shown first.
    void start(double delay = -1, bool forceRestart = false, bool autoErase = false,
               std::function<void()> onComplete = nullptr);
    void erase(double delay = -1, bool forceRestart = false, std::function<void()> onErased = nullptr);
    // Shows the whole text at once (completing the typing).
    void skip();

    bool typing() const { return isTyping; }
    bool erasing() const { return isErasing; }
    // Characters of the final text shown.
    int shownLength() const { return length; }
    const std::string& finalText() const { return target; }

    void update(double elapsed) override;

private:
    std::string target;
    std::u32string targetChars;
    int length = 0;
    double timer = 0;
    double waitTimer = 0;
    double cursorTimer = 0;
    bool isTyping = false, isErasing = false, waiting = false;

    void showText();
    void playTypingSound();
};
