/*
 * Checks the key name table and the keyboard's per-step states. Raw key-down and key-up calls are
 * only recorded when they arrive; update() then applies them, so a press or release is "just" for
 * one update and a quick tap is spread over two. Queries accept a name or a code, and unknown ones
 * read as not pressed. Reset is the exception to the waiting: it releases keys at once and without
 * a just-released state.
 */
#include <gtest/gtest.h>

#include <set>

#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

namespace {

TEST(FlxKey, NameTable)
{
    struct Case { const char* name; int code; };
    const Case cases[] = {
        {"A", 65}, {"D", 68}, {"R", 82}, {"S", 83}, {"W", 87}, {"Z", 90},
        {"ZERO", 48}, {"ONE", 49}, {"SEVEN", 55}, {"NINE", 57},
        {"F1", 112}, {"F2", 113}, {"F12", 123},
        {"NUMPADZERO", 96}, {"NUMPADEIGHT", 104}, {"NUMPADNINE", 105}, {"NUMPADMULTIPLY", 106},
        {"NUMPADPLUS", 107}, {"NUMPADMINUS", 109}, {"NUMPADPERIOD", 110}, {"NUMPADSLASH", 111},
        {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"ALT", 18},
        {"CAPSLOCK", 20}, {"ESCAPE", 27}, {"SPACE", 32}, {"PAGEUP", 33}, {"PAGEDOWN", 34},
        {"END", 35}, {"HOME", 36}, {"LEFT", 37}, {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40},
        {"INSERT", 45}, {"DELETE", 46},
        {"SEMICOLON", 186}, {"PLUS", 187}, {"COMMA", 188}, {"MINUS", 189}, {"PERIOD", 190},
        {"SLASH", 191}, {"GRAVEACCENT", 192}, {"LBRACKET", 219}, {"BACKSLASH", 220},
        {"RBRACKET", 221}, {"QUOTE", 222}, {"PRINTSCREEN", 301},
        {"ANY", -2}, {"NONE", -1},
    };
    // Both directions are checked, so a name must lead to its code and the code back to the same
    // name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlxKey::fromString(c.name), c.code);
        EXPECT_EQ(FlxKey::toString(c.code).value_or("?"), c.name);
    }

    // Every letter, digit, function and keypad key is there, each name once.
    std::set<std::string> names;
    std::set<int> codes;
    for (const auto& [name, code] : FlxKey::fromStringMap()) {
        // insert() reports false in `second` when the name is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE(names.insert(name).second) << name;
        codes.insert(code);
    }
    for (int c = 65; c <= 90; ++c) EXPECT_TRUE(codes.count(c)) << c;
    for (int c = 48; c <= 57; ++c) EXPECT_TRUE(codes.count(c)) << c;
    for (int c = 96; c <= 107; ++c) EXPECT_TRUE(codes.count(c)) << c;
    // The two ranges leave out 108, so the table is not required to hold a key for that code.
    for (int c = 109; c <= 123; ++c) EXPECT_TRUE(codes.count(c)) << c;
    // A map keyed by code would come out smaller if two names shared one code, so equal sizes mean
    // the reverse lookup loses no name.
    EXPECT_EQ(FlxKey::toStringMap().size(), FlxKey::fromStringMap().size());
}

TEST(FlxKey, LookupsUpperCaseAndUnknownIsNone)
{
    EXPECT_EQ(FlxKey::fromString("w"), FlxKey::W);
    // The text is brought to upper case before the lookup, so mixed case works, while "WW" and "?"
    // match nothing.
    EXPECT_EQ(FlxKey::fromString("numpadEight"), FlxKey::NUMPADEIGHT);
    EXPECT_EQ(FlxKey::fromString("WW"), FlxKey::NONE);
    EXPECT_EQ(FlxKey::fromString(""), FlxKey::NONE);
    EXPECT_EQ(FlxKey::fromString("?"), FlxKey::NONE);
    EXPECT_EQ(FlxKey::fromString("null"), FlxKey::NONE);
    // 300 lies just below PRINTSCREEN at 301, so it tests a gap between known codes, while 1000
    // lies beyond the listed ones.
    EXPECT_FALSE(FlxKey::toString(300).has_value());
    EXPECT_FALSE(FlxKey::toString(1000).has_value());
}

// Presses and releases through the raw handlers, one step per call to update().
class Keyboard : public ::testing::Test
{
protected:
    // Unlike the action tests, this fixture owns its keyboard, so a fresh one per test needs no
    // clearing.
    FlxKeyboard keys;
};

TEST_F(Keyboard, JustPressedLastsExactlyOneUpdate)
{
    keys.handleKeyDown(FlxKey::LEFT, 0, false);
    EXPECT_FALSE(keys.pressed("LEFT")) << "nothing changes before the update step";

    keys.update();
    EXPECT_TRUE(keys.justPressed("LEFT"));
    EXPECT_TRUE(keys.pressed(FlxKey::LEFT));
    EXPECT_TRUE(keys.justPressed(FlxKey::ANY));
    EXPECT_FALSE(keys.justReleased("LEFT"));

    // A second update step in the same frame (no event in between).
    keys.update();
    // With no new event, the second update turns just-pressed into plain held. Without this, a
    // frame with two update steps would act on one press twice.
    EXPECT_FALSE(keys.justPressed("LEFT"));
    EXPECT_FALSE(keys.justPressed(FlxKey::ANY));
    EXPECT_TRUE(keys.pressed("left"));

    keys.handleKeyUp(FlxKey::LEFT);
    // The key-up is recorded but not applied yet, so the key still reads as pressed until
    // update().
    EXPECT_TRUE(keys.pressed("LEFT"));
    keys.update();
    EXPECT_FALSE(keys.pressed("LEFT"));
    EXPECT_TRUE(keys.justReleased("LEFT"));
    EXPECT_TRUE(keys.justReleased(FlxKey::ANY));
    keys.update();
    EXPECT_FALSE(keys.justReleased("LEFT"));
    EXPECT_TRUE(keys.released("LEFT"));
}

TEST_F(Keyboard, TapBetweenTwoStepsIsStillSeen)
{
    // Both events arrive before an update. Applying them together would hide the tap, so the first
    // update shows the press and the release waits for the second.
    keys.handleKeyDown(FlxKey::SPACE, ' ', false);
    keys.handleKeyUp(FlxKey::SPACE);
    keys.update();
    EXPECT_TRUE(keys.justPressed("SPACE"));
    keys.update();
    EXPECT_TRUE(keys.justReleased("SPACE"));
    EXPECT_FALSE(keys.pressed("SPACE"));
    keys.update();
    EXPECT_FALSE(keys.justReleased("SPACE"));
}

TEST_F(Keyboard, AutoRepeatDoesNotRetrigger)
{
    keys.handleKeyDown(FlxKey::A, 'a', false);
    keys.update();
    EXPECT_TRUE(keys.justPressed("A"));
    for (int i = 0; i < 3; ++i) {
        // The last argument marks a repeat sent by the platform while the key is held. It must
        // neither restart just-pressed nor, for B below, start a press.
        keys.handleKeyDown(FlxKey::A, 'a', true);
        keys.update();
        EXPECT_FALSE(keys.justPressed("A"));
        EXPECT_TRUE(keys.pressed("A"));
    }
    // A repeat for a key that is not down presses nothing.
    keys.handleKeyDown(FlxKey::B, 'b', true);
    keys.update();
    EXPECT_FALSE(keys.pressed("B"));
    EXPECT_FALSE(keys.justPressed(FlxKey::ANY));
}

TEST_F(Keyboard, UnknownNamesAndCodesNeverFire)
{
    // The table also holds ANY (-2) and NONE (-1), so these negative codes are sent as presses too
    // and must not make NONE read as pressed.
    for (const auto& [name, code] : FlxKey::fromStringMap())
        keys.handleKeyDown(code, 0, false);
    keys.handleKeyDown(300, 0, false);  // not in the table
    // Codes below zero or far beyond the table must be ignored and must not be used as an index.
    keys.handleKeyDown(-5, 0, false);
    keys.handleKeyDown(100000, 0, false);
    keys.update();
    for (const char* name : {"FOO", "", "NONE", "null", "NUMPAD"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(keys.pressed(name));
        EXPECT_FALSE(keys.justPressed(name));
    }
    EXPECT_FALSE(keys.pressed(FlxKey::NONE));
    EXPECT_FALSE(keys.pressed(300));
    EXPECT_FALSE(keys.pressed(100000));
    // A real key is still down after the bad codes, so the false results above do not come from an
    // empty keyboard.
    EXPECT_TRUE(keys.pressed("numpadzero"));
}

TEST_F(Keyboard, FirstPressedPrefersTheKeyJustPressed)
{
    EXPECT_EQ(keys.firstPressed(), FlxKey::NONE);
    EXPECT_FALSE(keys.firstPressedName().has_value());

    // ENTER gets an update of its own, so it is merely held by the time K and B go down.
    keys.handleKeyDown(FlxKey::ENTER, 13, false);
    keys.update();
    keys.handleKeyDown(FlxKey::K, 'k', false);
    keys.handleKeyDown(FlxKey::B, 'b', false);
    keys.update();
    // K wins over ENTER because it was just pressed, and over B because it went down first,
    // although B has the lower code (66 against 75).
    EXPECT_EQ(keys.firstPressedName().value_or(""), "K");
    EXPECT_EQ(keys.firstJustPressed(), FlxKey::K);

    keys.update();
    EXPECT_EQ(keys.firstPressed(), FlxKey::ENTER) << "then the oldest held key";
    EXPECT_EQ(keys.firstJustPressed(), FlxKey::NONE);
}

TEST_F(Keyboard, ResetReleasesWithoutJustReleased)
{
    keys.handleKeyDown(FlxKey::UP, 0, false);
    keys.update();
    keys.reset();
    // No update is needed here: reset() takes effect at once.
    EXPECT_FALSE(keys.pressed("UP"));
    keys.update();
    EXPECT_FALSE(keys.justReleased(FlxKey::ANY));
    // The OS key-up that follows changes nothing.
    keys.handleKeyUp(FlxKey::UP);
    keys.update();
    EXPECT_FALSE(keys.justReleased("UP"));
}

}  // namespace
