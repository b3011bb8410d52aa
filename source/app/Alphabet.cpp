/*
 * Lays out text as a group of animated glyph sprites. Text is split into single bytes, and each
 * drawable one becomes an AlphaCharacter whose hitbox width places the next. addText builds
 * everything at once and then wraps long lines; startTypedText adds glyphs from a timer callback
 * and starts a new row at a newline. Both record their glyphs in listOAlphabets and lastSprite,
 * which reType clears before laying out new text.
 */
#include "app/Alphabet.h"

#include <cctype>

#include "app/Paths.h"
#include "core/FlxG.h"
#include "core/FlxTimer.h"
#include "graphics/FlxFrames.h"

namespace {

// One entry per byte, so an index into the result is also an index into the text; startTypedText
// relies on this.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (char c : text)
        out.emplace_back(1, c);
    return out;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool in(const std::string& set, const std::string& c)
{
    // find reports an empty string as present at position 0, so it is ruled out first.
    return !c.empty() && set.find(c) != std::string::npos;
}

}  // namespace

AlphaCharacter::AlphaCharacter(double x, double y) : FlxSprite(x, y)
{
    setFrames(Paths::getSparrowAtlas("alphabet"));
    antialiasing = FlxG::save.data.get("antialiasing").asBool();
}

void AlphaCharacter::show(const std::string& name, const std::string& prefix)
{
    animation.addByPrefix(name, prefix, 24);
    animation.play(name);
    // Done after play, so that the hitbox follows the glyph now shown; the layout code reads its
    // width and height.
    updateHitbox();
}

void AlphaCharacter::createBold(const std::string& letter)
{
    show(letter, upper(letter) + " bold");
}

void AlphaCharacter::createLetter(const std::string& letter)
{
    // A letter that changes when lower-cased is a capital: "A" selects "A capital", "a" selects "a
    // lowercase".
    show(letter, letter + (lower(letter) != letter ? " capital" : " lowercase"));
    // Aligns the bottoms of tall and short letters at 110: a height of 40 gives y 70, a height of
    // 60 gives y 50. This replaces the y passed to the constructor, so row must be set before the
    // call.
    y = 110 - height;
    y += row * 60;
}

void AlphaCharacter::createNumber(const std::string& letter)
{
    show(letter, letter);
}

void AlphaCharacter::createSymbol(const std::string& letter)
{
    static const std::string plain = "\"#$%&()+-@^";
    const char c = letter.empty() ? '\0' : letter[0];
    switch (c) {
    case ' ': animation.addByPrefix(letter, "space", 24); break;
    case '!': animation.addByPrefix(letter, "exclamation point", 24); break;
    case '\'': animation.addByPrefix(letter, "apostraphie", 24); break;
    case '.':
        animation.addByPrefix(letter, "period", 24);
        y += 50;
        break;
    case '?': animation.addByPrefix(letter, "question mark", 24); break;
    case '_':
        animation.addByPrefix(letter, "_", 24);
        y += 50;
        break;
    default:
        if (c && plain.find(c) != std::string::npos)
            animation.addByPrefix(letter, letter, 24);
        break;
    }
    // A symbol with neither a case nor a place in plain, such as "*", has had no animation added,
    // so play is skipped for it.
    if (animation.exists(letter))
        animation.play(letter);
    updateHitbox();
}

Alphabet::Alphabet(double x, double y, const std::string& initialText, bool bold, bool typed, bool)
    : FlxSpriteGroup(x, y), text(initialText), _finalText(initialText), widthOfWords(FlxG::width), isBold(bold),
      pastX(x), pastY(y)
{
    if (!initialText.empty()) {
        if (typed)
            startTypedText();
        else
            addText();
    }
}

Alphabet::~Alphabet()
{
    // Stops the ticks when the text goes away; the callback holds only a weak reference to it.
    if (typeTimer)
        typeTimer->cancel();
}

void Alphabet::addText()
{
    splitWords = characters(_finalText);
    double xPos = 0;
    std::vector<size_t> wordStarts;  // glyphs that follow a gap
    for (const std::string& c : splitWords) {
        if (c == " " || c == "-")
            lastWasSpace = true;
        // Only letters get a glyph here. Blanks and dashes merely set the flag above, so "a-b"
        // becomes two glyphs with a 40 pixel gap.
        if (!in(AlphaCharacter::alphabet, lower(c)))
            continue;
        if (lastSprite)
            xPos = lastSprite->x + lastSprite->width;
        if (lastWasSpace) {
            xPos += 40;
            lastWasSpace = false;
            // Records the index the coming glyph will have, as it is pushed just below.
            wordStarts.push_back(listOAlphabets.size());
        }
        auto* letter = new AlphaCharacter(xPos, 0);
        listOAlphabets.push_back(letter);
        if (isBold)
            letter->createBold(c);
        else
            letter->createLetter(c);
        add(letter);
        lastSprite = letter;
    }
    wrapLines(wordStarts);
}

void Alphabet::wrapLines(const std::vector<size_t>& wordStarts)
{
    // A line wider than the screen leaves room for (a menu slot indents its line by up to 130)
    // goes on below, broken before a word; a single word longer than that stays whole.
    const double room = widthOfWords - 140;
    const size_t count = listOAlphabets.size();
    size_t lineStart = 0;
    while (lineStart < count) {
        const double left = listOAlphabets[lineStart]->x;
        // Distance from the line's first glyph to the right edge of glyph i.
        auto rightOf = [&](size_t i) { return listOAlphabets[i]->x + listOAlphabets[i]->width - left; };
        if (rightOf(count - 1) <= room) break;
        size_t cut = 0;
        // Starts are in ascending order, so the last one that passes wins. With a room of 1140 and
        // words ending at 500, 1000 and 1300, the cut falls before the third word.
        for (size_t w : wordStarts)
            if (w > lineStart && rightOf(w - 1) <= room) cut = w;
        // A word wider than the room stands alone on its line; the words after it go on below.
        if (cut == 0)
            for (size_t w : wordStarts)
                if (w > lineStart) {
                    cut = w;
                    break;
                }
        // No word starts after this line's first glyph, so there is nowhere to break.
        if (cut == 0) break;
        const double back = listOAlphabets[cut]->x - left;
        // The whole remainder moves, not just one line, so each further break adds another
        // lineStep: the third line ends up 124 lower than the first. The glyph at cut lands on the
        // left edge of the line before.
        for (size_t i = cut; i < count; ++i) {
            listOAlphabets[i]->x -= back;
            listOAlphabets[i]->y += lineStep;
        }
        lineStart = cut;
    }
}

void Alphabet::startTypedText()
{
    _finalText = text;
    splitWords = characters(_finalText);
    if (splitWords.empty())
        return;
    struct Cursor
    {
        size_t p = 0;
        double x = 0;
        int row = 0;
    };
    // The callback's captures are const, so the typing position sits behind a shared pointer and
    // carries over from tick to tick.
    auto cursor = std::make_shared<Cursor>();
    FlxWeak<Alphabet> self(this);
    typeTimer = FlxTimer::create();
    typeTimer->setOwner(this);
    typeTimer->start(
        0.05,
        [self, cursor](FlxTimer& timer) {
            Alphabet* a = self.get();
            if (!a || cursor->p >= a->splitWords.size())
                return;
            const std::string& c = a->splitWords[cursor->p];
            if (a->_finalText[cursor->p] == '\n') {
                a->yMulti += 1;
                // Makes the first glyph of the new row start at the reset x instead of after the
                // previous row's last glyph.
                a->xPosResetted = true;
                cursor->x = 0;
                cursor->row += 1;
            }
            if (c == " ")
                a->lastWasSpace = true;
            const bool isNumber = in(AlphaCharacter::numbers, c);
            const bool isSymbol = in(AlphaCharacter::symbols, c);
            const bool isLetter = in(AlphaCharacter::alphabet, lower(c));
            if (isNumber || isSymbol || isLetter) {
                if (a->lastSprite && !a->xPosResetted) {
                    a->lastSprite->updateHitbox();
                    cursor->x += a->lastSprite->width + 3;
                } else {
                    a->xPosResetted = false;
                }
                // A blank is itself in symbols, so its 20 pixels are spent in the same tick, ahead
                // of the blank's own glyph.
                if (a->lastWasSpace) {
                    cursor->x += 20;
                    a->lastWasSpace = false;
                }
                auto* letter = new AlphaCharacter(cursor->x, 55 * a->yMulti);
                a->listOAlphabets.push_back(letter);
                // createLetter reads row to work out y, so it is set beforehand.
                letter->row = cursor->row;
                if (a->isBold) {
                    letter->createBold(c);
                } else {
                    if (isNumber)
                        letter->createNumber(c);
                    else if (isSymbol)
                        letter->createSymbol(c);
                    else
                        letter->createLetter(c);
                    // Shifts the sprite but not the cursor, so the 90 pixels do not add up from
                    // glyph to glyph.
                    letter->x += 90;
                }
                // Roughly two glyphs in five make a sound.
                if (FlxG::random.float_(0, 100) < 40)
                    FlxG::sound.play(Paths::soundRandom("GF_", 1, 4));
                a->add(letter);
                a->lastSprite = letter;
            }
            cursor->p += 1;
            // Changes the running timer's interval, so the typing pace varies after the first
            // tick.
            timer.time = FlxG::random.float_(0.04, 0.09);
        },
        static_cast<int>(splitWords.size()));
}

void Alphabet::reType(const std::string& newText)
{
    for (AlphaCharacter* letter : listOAlphabets) {
        // Taken out of the group before deletion, so the group keeps no pointer to a freed glyph.
        remove(letter, true);
        letter->destroy();
        delete letter;
    }
    _finalText = newText;
    text = newText;
    // addText would otherwise read the position of a deleted glyph.
    lastSprite = nullptr;
    updateHitbox();
    listOAlphabets.clear();
    setPosition(pastX, pastY);
    addText();
}

void Alphabet::update(double elapsed)
{
    if (isMenuItem) {
        // Covers 30 % of the remaining distance per call, whatever elapsed is. With targetY 1 the
        // x target is 110, so a line at 90 moves to 96.
        y = y + 0.30 * ((targetY * slotStep + FlxG::height * 0.48 - slotLift) - y);
        x = x + 0.30 * ((targetY * 20 + 90) - x);
    }
    FlxSpriteGroup::update(elapsed);
}
