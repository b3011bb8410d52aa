/*
 * Moves a count of shown characters up or down over time and rebuilds the visible string from it.
 * update advances the count according to the state (typing, waiting before an automatic erase, or
 * erasing), calls showText, and only then reports completion. showText passes prefix, shown
 * characters and cursor to setText, which skips the layout when the string is unchanged.
 */
#include "graphics/FlxTypeText.h"

#include <cmath>

#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "graphics/FontEngine.h"

namespace
{
// Encodes at most count code points, stopping at the end of s. U+3042 takes the three-byte branch
// and becomes E3 81 82.
std::string encodeUtf8(const std::u32string& s, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && i < s.size(); ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}  // namespace

FlxTypeText::FlxTypeText(double px, double py, double fieldWidth, const std::string& text, int size, bool embedded)
    : FlxText(px, py, fieldWidth, "", size, embedded)
{
    resetText(text);
}

void FlxTypeText::resetText(const std::string& text)
{
    target = text;
    targetChars = FontEngine::decodeUtf8(text);
    length = 0;
    timer = 0;
    isTyping = isErasing = waiting = false;
    showText();
}

// A negative delay keeps the current one, and an empty callback keeps the earlier one, but
// autoErase is overwritten on each call. Without forceRestart, typing goes on from the characters
// already shown.
void FlxTypeText::start(double d, bool forceRestart, bool erase, std::function<void()> onComplete)
{
    if (d >= 0) delay = d;
    isTyping = true;
    isErasing = false;
    paused = false;
    waiting = false;
    autoErase = erase;
    if (forceRestart) {
        length = 0;
        timer = 0;
    }
    if (onComplete) completeCallback = std::move(onComplete);
    showText();
}

void FlxTypeText::erase(double d, bool forceRestart, std::function<void()> onErased)
{
    if (d >= 0) eraseDelay = d;
    isErasing = true;
    isTyping = false;
    paused = false;
    waiting = false;
    if (forceRestart) {
        length = static_cast<int>(targetChars.size());
        timer = 0;
    }
    if (onErased) eraseCallback = std::move(onErased);
    showText();
}

// While typing, only the count changes and isTyping stays set, so completeCallback runs from the
// next update and not from inside this call.
void FlxTypeText::skip()
{
    if (isErasing || waiting) {
        length = 0;
        waiting = false;
    } else if (isTyping) {
        length = static_cast<int>(targetChars.size());
    }
    timer = 0;
    showText();
}

void FlxTypeText::playTypingSound()
{
    std::vector<FlxSound*> live;
    for (auto& s : sounds)
        if (FlxSound* p = s.get()) live.push_back(p);
    if (live.empty()) return;
    if (!finishSounds)
        for (FlxSound* s : live) s->stop();
    FlxSound* pick = FlxG::random.getObject(live);
    if (pick) pick->play(!finishSounds);
}

void FlxTypeText::showText()
{
    std::string shown = prefix + encodeUtf8(targetChars, static_cast<size_t>(length));
    // The cursor shows in the first half of each period: at speed 0.5 it is visible at 1.2 s (0.2
    // into the period) and hidden at 0.7 s.
    if (showCursor && std::fmod(cursorTimer, cursorBlinkSpeed * 2) < cursorBlinkSpeed) shown += cursorCharacter;
    setText(shown);
}

void FlxTypeText::update(double elapsed)
{
    int total = static_cast<int>(targetChars.size());
    if (!paused) {
        if (waiting) {
            waitTimer -= elapsed;
            if (waitTimer <= 0) {
                waiting = false;
                isErasing = true;
            }
        } else if (isTyping && delay > 0) {
            timer += elapsed;
            if (timer >= delay) {
                // A long frame adds several characters and keeps the remainder: with delay 0.05
                // and timer 0.12, two appear and 0.02 carries over.
                int add = static_cast<int>(timer / delay);
                length = std::min(total, length + add);
                timer = std::fmod(timer, delay);
                playTypingSound();
            }
        } else if (isTyping) {
            length = total;
        } else if (isErasing && eraseDelay > 0) {
            timer += elapsed;
            if (timer >= eraseDelay) {
                length = std::max(0, length - static_cast<int>(timer / eraseDelay));
                timer = std::fmod(timer, eraseDelay);
            }
        } else if (isErasing) {
            length = 0;
        }
    }
    cursorTimer += elapsed;
    showText();

    // Outside the pause check, so a skip made while paused still completes. The flags are updated
    // before the callback runs, so that it can call start or erase without its new state being
    // overwritten.
    if (isTyping && length >= total) {
        isTyping = false;
        if (autoErase) {
            waiting = true;
            waitTimer = waitTime;
        }
        if (completeCallback) completeCallback();
    } else if (isErasing && length <= 0) {
        isErasing = false;
        if (eraseCallback) eraseCallback();
    }
    FlxText::update(elapsed);
}
