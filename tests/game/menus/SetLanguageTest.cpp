/*
 * Checks the language screen: how the selection moves, what accepting saves, and when the prompts
 * and the background colour change. The timed tests advance one driver in several runs whose
 * lengths add up, so changing one run shifts every later check in that test. ColorCycle is also
 * tested by itself, without the content fixture.
 */
#include <gtest/gtest.h>

#include "menus/Disclaimer.h"
#include "menus/SetLanguage.h"
#include "game/menus/MenusTestEnv.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

using SetLanguageTest = MenusTest;

TEST_F(SetLanguageTest, SelectionWrapsAndAcceptSavesBothKeys)
{
    struct Case { std::vector<int> keys; int selected; const char* language; int index; const char* line; };
    // Each row starts from item 0 of three. In the last row three steps left go 2, 1, 0 and the
    // step right ends on 1.
    const std::vector<Case> cases{
        {{}, 0, "ENGLISH", 0, "chose english"},
        {{FlxKey::LEFT}, 2, "SPANISH", 2, "chose spanish"},
        {{FlxKey::RIGHT}, 1, "JAPANESE", 1, "chose japanese"},
        {{FlxKey::LEFT, FlxKey::RIGHT}, 0, "ENGLISH", 0, "chose english"},
        {{FlxKey::LEFT, FlxKey::LEFT, FlxKey::LEFT, FlxKey::RIGHT}, 1, "JAPANESE", 1, "chose japanese"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Replaces the fixture's ENGLISH, so that the rows expecting English cannot pass on the
        // value that was there before.
        FlxG::save.data.set("vessaLanguage", "none");
        TraceCapture traces;
        auto* menu = new SetLanguage;
        HeadlessDriver driver(menu);
        driver.step();
        for (int key : c.keys) driver.pressKey(key);
        EXPECT_EQ(menu->curSelected, c.selected);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(menu->grpLanguage->members[static_cast<size_t>(i)]->alpha, i == c.selected ? 1 : 0.6);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(FlxG::save.data.get("vessaLanguage").asString(), c.language);
        // The fallback of -1 is no valid index, so a key that was never written fails even for
        // English, whose index is 0.
        EXPECT_EQ(FlxG::save.data.get("languageINT").asInt(-1), c.index);
        EXPECT_TRUE(traces.contains(c.line));
        EXPECT_NE(stateAs<Disclaimer>(driver), nullptr);
    }
}

TEST_F(SetLanguageTest, LeftAndRightInOneFrameMoveBackAndForth)
{
    auto* menu = new SetLanguage;
    HeadlessDriver driver(menu);
    driver.step();
    // Both keys go down before the single step, so one frame sees them together; the two moves
    // cancel out and the selection is back at 0.
    driver.keyDown(FlxKey::LEFT);
    driver.keyDown(FlxKey::RIGHT);
    driver.step();
    EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(SetLanguageTest, DpadMovesOneItemWithGamepadBindings)
{
    for (bool gamepad : {true}) {
        KeyBinds::gamepad = gamepad;
        auto* menu = new SetLanguage;
        HeadlessDriver driver(menu);
        driver.padConnect(0);
        driver.step();
        driver.padButton(0, FlxGamepadInputID::DPAD_RIGHT, true);
        driver.step();
        // The release gets a frame of its own, so the check also shows that one press and release
        // moves a single item and not two.
        driver.padButton(0, FlxGamepadInputID::DPAD_RIGHT, false);
        driver.step();
        EXPECT_EQ(menu->curSelected, gamepad ? 1 : 0) << "gamepad " << gamepad;
    }
}

TEST_F(SetLanguageTest, PromptsRotateEveryFiveSecondsAfterAHiddenStart)
{
    auto* menu = new SetLanguage;
    HeadlessDriver driver(menu);
    driver.step();
    const auto alphaOf = [&](int i) { return menu->selectGroup->members[static_cast<size_t>(i)]->alpha; };
    // Together with the first step this stays just short of the five-second mark.
    driver.run(4.9);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(alphaOf(i), 0);
    driver.run(2.2);  // English faded in by 7 s
    EXPECT_DOUBLE_EQ(alphaOf(0), 1);
    EXPECT_EQ(menu->textRotate, 0);
    EXPECT_DOUBLE_EQ(menu->optionGroup->members[0]->alpha, 1);
    // The total is now about 12.1 s, by which time the English prompt has to be fully gone and not
    // merely fading.
    driver.run(5.0);  // Japanese by 12 s
    EXPECT_EQ(menu->textRotate, 1);
    EXPECT_DOUBLE_EQ(alphaOf(0), 0);
    EXPECT_DOUBLE_EQ(alphaOf(1), 1);
}

TEST(ColorCycle, StepsThroughTheFourColoursAndParsesHex)
{
    ColorCycle cycle;
    // A valid colour gets an alpha of FF; a missing # or a digit that is not hexadecimal gives
    // opaque white.
    EXPECT_EQ(ColorCycle::parse("#4e7093"), 0xFF4E7093u);
    EXPECT_EQ(ColorCycle::parse("4e7093"), 0xFFFFFFFFu);
    EXPECT_EQ(ColorCycle::parse("#4e70zz"), 0xFFFFFFFFu);
    HeadlessDriver driver;
    FlxSprite bg;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        // Recorded before the step, so the list opens with the start value 1; five entries are
        // enough to show 3 going to 0 and on to 1.
        order.push_back(cycle.colorRotation);
        cycle.step(&bg);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(SetLanguageTest, BackgroundReachesTheSecondColourFirst)
{
    auto* menu = new SetLanguage;
    HeadlessDriver driver(menu);
    // The runs add up to 3.05, 5.95, 6.95 and 8.05 s. At 6.95 s red should be about half way
    // between 78 and 112, some 17 from either end, which is well outside the tolerance of
    // nearColor.
    driver.run(3.05);
    EXPECT_TRUE(nearColor(menu->bg->color, 0x4E7093));
    driver.run(2.9);  // the first cycle step goes to the same colour
    EXPECT_TRUE(nearColor(menu->bg->color, 0x4E7093));
    driver.run(1.0);  // 7 s: half way to the next one, which the 6 s step began
    EXPECT_FALSE(nearColor(menu->bg->color, 0x4E7093));
    EXPECT_FALSE(nearColor(menu->bg->color, 0x70526E));
    driver.run(1.1);
    EXPECT_TRUE(nearColor(menu->bg->color, 0x70526E));
}

}  // namespace
