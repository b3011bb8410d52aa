#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/FlxSpriteGroup.h"

class FlxTimer;

// One glyph of the bitmap font, cut from the "alphabet" atlas.
class AlphaCharacter : public FlxSprite
{
public:
    static inline const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    static inline const std::string numbers = "1234567890";
    static inline const std::string symbols = "|~#$%()*+-:;<=>@[]^_.,'!? ";

    int row = 0;

    AlphaCharacter(double x, double y);

    void createBold(const std::string& letter);
    void createLetter(const std::string& letter);
    void createNumber(const std::string& letter);
    void createSymbol(const std::string& letter);

private:
    void show(const std::string& name, const std::string& prefix);
};

// Text drawn with the bitmap font: laid out at once, or typed one glyph per timer tick with a
// talking sound; as a menu line it glides to its slot every frame.
class Alphabet : public FlxSpriteGroup
{
public:
    Alphabet(double x, double y, const std::string& text = "", bool bold = false, bool typed = false,
             bool shouldMove = false);
    ~Alphabet() override;

    double delay = 0.05;
    bool paused = false;
    std::string text;
    std::string _finalText;
    std::string _curText;
    double widthOfWords;
    std::vector<std::string> splitWords;
    bool isBold;
    std::vector<AlphaCharacter*> listOAlphabets;
    AlphaCharacter* lastSprite = nullptr;
    bool lastWasSpace = false;
    bool xPosResetted = false;
    double yMulti = 1;
    double pastX, pastY;
    bool isMenuItem = false;
    double targetY = 0;
    // A menu line's slots: `slotStep` apart, the selected one at 48 % of the screen's height
    // less `slotLift`. A screen with a bar or a short list of its own sets them.
    double slotStep = 156;
    double slotLift = 0;
    std::string personTalking = "gf";

    void addText();
    void startTypedText();
    void reType(const std::string& newText);
    void update(double elapsed) override;

    // Below a line that did not fit, the next line of laid-out text stands this much lower.
    static constexpr double lineStep = 62;

private:
    std::shared_ptr<FlxTimer> typeTimer;
    void wrapLines(const std::vector<size_t>& wordStarts);
};
