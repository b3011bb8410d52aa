/*
 * Drives the credits screen headlessly and checks what a player would see or hear: the content on
 * show, the cursor, the music, the background colour and the beat. Tests hand a Credits to a
 * HeadlessDriver, let it advance, then either call the screen's handlers directly or feed mouse
 * and key input through the driver. The language, mouse, sound and tempo are global state, so the
 * language case stores its setting before building the screen.
 */
#include <gtest/gtest.h>

#include "menus/Credits.h"
#include "menus/TestMenu.h"
#include "audio/FlxSound.h"
#include "game/menus/MenusTestEnv.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

using CreditsTest = MenusTest;

// What the screen shows: 'L' logo, 'd'/'D' dev team English/Spanish, 's'/'S' thanks, 'p'/'P' message.
std::string shown(const Credits& c)
{
    // Letters are appended in a fixed order, so a result of "L" also proves that the six other
    // parts are off. Alpha must be exactly 1, so a half-faded part counts as hidden.
    std::string out;
    if (c.logoBl->alpha == 1) out += 'L';
    if (c.devGroup->visible) out += 'd';
    if (c.devGroupES->visible) out += 'D';
    if (c.specialGroup->visible) out += 's';
    if (c.specialGroupES->visible) out += 'S';
    if (c.pelloryText->alpha == 1) out += 'p';
    if (c.pelloryTextES->alpha == 1) out += 'P';
    return out;
}

TEST_F(CreditsTest, ContentButtonsShowOneThingInTheSavedLanguage)
{
    struct Case { const char* language; std::string dev, thanks, message; };
    for (const Case& c : {Case{"ENGLISH", "d", "s", "p"}, Case{"JAPANESE", "d", "s", "p"}, Case{"SPANISH", "D", "S", "P"},
                          Case{"OTHER", "", "", ""}}) {
        SCOPED_TRACE(c.language);
        FlxG::save.data.set("vessaLanguage", c.language);
        auto* credits = new Credits;
        HeadlessDriver driver(credits);
        driver.step();
        EXPECT_EQ(shown(*credits), "L");
        credits->DevTeam();
        EXPECT_EQ(shown(*credits), c.dev);
        // A second call must leave the same content up, which a plain visibility toggle would
        // fail.
        credits->DevTeam();
        EXPECT_EQ(shown(*credits), c.dev);
        credits->SpecialThanks();
        EXPECT_EQ(shown(*credits), c.thanks);
        credits->FromPellory();
        EXPECT_EQ(shown(*credits), c.message);
        credits->Logo();
        EXPECT_EQ(shown(*credits), std::string("L") + (std::string(c.language) == "OTHER" ? c.message : ""));
    }
}

TEST_F(CreditsTest, ButtonsSitInARowAndAClickRunsTheirHandler)
{
    auto* credits = new Credits;
    HeadlessDriver driver(credits);
    driver.step();
    ASSERT_EQ(credits->buttons.size(), 9u);
    const double xs[] = {100, 200, 300, 400, 500, 600, 700, 800, 1100};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(credits->buttons[i]->x, xs[i]);
        EXPECT_DOUBLE_EQ(credits->buttons[i]->y, 670);
    }
    EXPECT_EQ(credits->buttons[1]->label->text(), "Dev Team");
    EXPECT_TRUE(FlxG::mouse.visible);
    // The point lies inside the second button, whose corner is at 200, 670. Press and release fall
    // in separate steps so that the screen can see both changes.
    driver.mouseMove(230, 680);
    driver.mouseButton(0, true);
    driver.step();
    driver.mouseButton(0, false);
    driver.step();
    EXPECT_TRUE(credits->devGroup->visible);
}

TEST_F(CreditsTest, AcceptOrBackReturnsToTheMainMenuAndHidesTheCursor)
{
    for (int key : {FlxKey::ENTER, FlxKey::ESCAPE}) {
        HeadlessDriver driver(new Credits);
        driver.step();
        driver.pressKey(key);
        EXPECT_NE(stateAs<MainMenuState>(driver), nullptr);
        EXPECT_FALSE(FlxG::mouse.visible);
    }
}

TEST_F(CreditsTest, TestStopsTheMusicAndOpensTheTestMenu)
{
    auto* credits = new Credits;
    HeadlessDriver driver(credits);
    driver.step();
    // Without this check the test below could pass on music that had never started.
    ASSERT_TRUE(FlxG::sound.music && FlxG::sound.music->playing());
    credits->Test();
    driver.step();
    EXPECT_NE(stateAs<TestMenu>(driver), nullptr);
    EXPECT_FALSE(FlxG::sound.music->playing());
    EXPECT_TRUE(FlxG::mouse.visible);
}

TEST_F(CreditsTest, EveryGlorpCrossesAndIsRemovedAtItsEnd)
{
    auto* credits = new Credits;
    HeadlessDriver driver(credits);
    driver.step();
    const int before = credits->length();
    TraceCapture traces;
    // New sprites go to the end of members, so the ten land at indices before to before + 9, which
    // the loop below relies on.
    for (int i = 0; i < 10; ++i) credits->Glorp();
    EXPECT_EQ(credits->length(), before + 10);
    EXPECT_EQ(std::count(traces.lines.begin(), traces.lines.end(), "glorp!"), 10);
    // Each runs from x = -500 to 1400 (flipped) or from 1500 to -1500.
    for (int i = before; i < before + 10; ++i) {
        auto* glorp = dynamic_cast<FlxSprite*>(credits->members[static_cast<size_t>(i)]);
        ASSERT_NE(glorp, nullptr);
        // A start other than -500 or 1500 fails, because the second branch also demands x == 1500.
        EXPECT_TRUE(glorp->x == -500 ? glorp->flipX : glorp->x == 1500 && !glorp->flipX) << glorp->x;
    }
    driver.run(8.1);
    EXPECT_EQ(credits->length(), before);
}

TEST_F(CreditsTest, BackgroundTargetsRunInOrder)
{
    auto* credits = new Credits;
    HeadlessDriver driver(credits);
    driver.run(2.05);
    EXPECT_TRUE(nearColor(credits->bg->color, 0x4E7093));
    // At 3.95 s in total the colour must still be the first one; by 5.95 s the next has been
    // reached.
    driver.run(1.9);
    EXPECT_TRUE(nearColor(credits->bg->color, 0x4E7093));
    driver.run(2.0);
    EXPECT_TRUE(nearColor(credits->bg->color, 0x70526E));
}

}  // namespace

namespace {

TEST_F(CreditsTest, LogoBumpsOnTheBeatsOfTheCreditsMusic)
{
    auto* credits = new Credits;
    HeadlessDriver driver(credits);
    driver.step();
    EXPECT_DOUBLE_EQ(Conductor::bpm, 128);
    // The second beat falls at 0.9375 s and the third at 1.40625 s, so stopping at about 1 s
    // leaves room on both sides.
    driver.run(1.0);  // two beats of 0.46875 s
    EXPECT_EQ(credits->curBeat, 2);
    EXPECT_EQ(credits->logoBl->animation.name(), "bump");
}

}  // namespace
