/*
 * Drives the main menu frame by frame and checks its entry slide, selection, music, hidden word
 * and exits. A test hands a MainMenuState to a HeadlessDriver, steps time or presses keys, and
 * then reads the menu's own fields or the driver's current state. The MenusTest fixture puts the
 * menu's statics at a first arrival before each test, so a test that needs a settled menu at once
 * sets firstStart and finishedFunnyMove itself. Exits show up either as marker states made by the
 * factory statics or as the real target screen, found by a cast.
 */
#include <gtest/gtest.h>

#include "menus/Credits.h"
#include "audio/FlxSound.h"
#include "game/menus/MenusTestEnv.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"

namespace {

// Takes the place of a screen behind a factory static; the text tells which factory ran, which the
// type alone could not.
struct Marker : MusicBeatState
{
    std::string what;
    explicit Marker(std::string w) : what(std::move(w)) {}
};

using MainMenuStateTest = MenusTest;

// Does no range check of its own, so i has to name an existing item; the tests use 0 to 3.
FlxSprite* item(MainMenuState* menu, int i)
{
    return menu->menuItems->members[static_cast<size_t>(i)];
}

TEST_F(MainMenuStateTest, FirstArrivalSlidesInAndFreezesTheSelection)
{
    auto* menu = new MainMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    // The flag is static and outlives the menu, so each test that wants a first arrival relies on
    // the fixture setting it again.
    EXPECT_FALSE(MainMenuState::firstStart);
    // Item 3 comes to rest at 60 + 160 * 3 = 540, so a y near 1152 shows that the slide has barely
    // begun; the tolerance covers the movement of the first frame.
    EXPECT_NEAR(item(menu, 3)->y, 1152, 5);
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(item(menu, i)->animation.name(), "idle");

    // The selection is released within the first second, while the resting places are compared 0.8
    // s later, because an exact comparison needs tweens that have ended on their targets.
    driver.run(1.0);
    EXPECT_TRUE(MainMenuState::finishedFunnyMove);
    EXPECT_EQ(item(menu, 0)->animation.name(), "selected");
    driver.run(0.8);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(item(menu, i)->y, 60 + 160 * i);
    EXPECT_DOUBLE_EQ(FlxG::camera->followLerp, 0.3);
}

TEST_F(MainMenuStateTest, LaterArrivalPlacesItemsAndWrapsTheSelection)
{
    // Together these two statics describe a menu whose entry slide is over, so the items stand in
    // place after one frame and keys count at once.
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    auto* menu = new MainMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(item(menu, i)->y, 60 + 160 * i);
    EXPECT_EQ(item(menu, 0)->animation.name(), "selected");
    // Up from item 0 gives 3 and down from 3 gives 0, so both ends of the wrap are covered.
    driver.pressKey(FlxKey::UP);
    EXPECT_EQ(menu->curSelected, 3);
    EXPECT_EQ(item(menu, 3)->animation.name(), "selected");
    EXPECT_EQ(item(menu, 0)->animation.name(), "idle");
    driver.pressKey(FlxKey::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(MainMenuStateTest, MascotsFollowTheProgressChain)
{
    struct Case { bool hard, thornveil, murkhollow; size_t shown; };
    // The flags form a chain and not a count: the first one missing ends it. With true, false,
    // true only one mascot shows although two flags are set, and with false, true, true none does.
    for (const Case& c : {Case{false, true, true, 0}, Case{true, false, true, 1}, Case{true, true, false, 2},
                          Case{true, true, true, 3}}) {
        FlxG::save.data.set("vessaHard", c.hard);
        FlxG::save.data.set("beatThornveil", c.thornveil);
        FlxG::save.data.set("beatMurkhollow", c.murkhollow);
        auto* menu = new MainMenuState;
        HeadlessDriver driver(menu);
        driver.step();
        ASSERT_EQ(menu->glorps.size(), c.shown);
        for (size_t i = 0; i < c.shown; ++i) {
            EXPECT_DOUBLE_EQ(menu->glorps[i]->x, 1050);
            // The mascots stack in one column 150 apart, at y 80, 230 and 380.
            EXPECT_DOUBLE_EQ(menu->glorps[i]->y, 80 + 150.0 * static_cast<double>(i));
            EXPECT_EQ(menu->glorps[i]->animation.name(), "hover");
        }
    }
}

TEST_F(MainMenuStateTest, VersionLineFollowsTheWatermarkFlag)
{
    // The flag is set before the menu is built and each value gets a new menu, so nothing here
    // depends on a running menu noticing a change.
    for (bool watermarks : {true, false}) {
        Main::watermarks = watermarks;
        auto* menu = new MainMenuState;
        HeadlessDriver driver(menu);
        driver.step();
        EXPECT_EQ(menu->versionShit->text(), watermarks ? MainMenuState::gameVer + " GRV - " + MainMenuState::vellocEngineVer +
                                                              " Velloc Engine"
                                                        : MainMenuState::gameVer);
    }
}

TEST_F(MainMenuStateTest, AcceptLeavesAfterOneSecondByItem)
{
    // The factories are static, and the fixture's TearDown sets them back to null so that the
    // markers do not reach other tests.
    MainMenuState::newStoryMenu = [] { return static_cast<FlxState*>(new Marker("story")); };
    MainMenuState::newFreeplay = [] { return static_cast<FlxState*>(new Marker("freeplay")); };
    MainMenuState::newOptionsMenu = [] { return static_cast<FlxState*>(new Marker("options")); };
    struct Case { int downs; bool flashing; const char* marker; };
    // The item two steps down is checked against the real Credits screen, which is what the null
    // marker selects below.
    for (const Case& c : {Case{0, true, "story"}, Case{1, false, "freeplay"}, Case{3, true, "options"},
                          Case{2, false, nullptr}}) {
        FlxG::save.data.set("flashing", c.flashing);
        MainMenuState::firstStart = false;
        MainMenuState::finishedFunnyMove = true;
        auto* menu = new MainMenuState;
        HeadlessDriver driver(menu);
        driver.step();
        for (int i = 0; i < c.downs; ++i) driver.pressKey(FlxKey::DOWN);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_TRUE(menu->selectedSomethin);
        driver.pressKey(FlxKey::DOWN);  // ignored once selected
        EXPECT_EQ(menu->curSelected, c.downs);
        // Reads as an implication: with flashing off magenta has to be hidden, while with flashing
        // on either value passes.
        EXPECT_FALSE(menu->magenta->visible && !c.flashing);
        // The two runs bracket the one-second delay: the menu is still current after about 0.9 s
        // and gone by about 1.1 s.
        driver.run(0.9);
        EXPECT_EQ(driver.state(), menu);
        driver.run(0.2);
        if (c.marker) {
            auto* marker = stateAs<Marker>(driver);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->what, c.marker);
        } else {
            EXPECT_NE(stateAs<Credits>(driver), nullptr);
        }
        // A key listener left on the stage would outlive the menu that added it and still hear the
        // keys of the next case.
        EXPECT_FALSE(FlxG::stage.hasEventListener("keyDown"));
    }
}

// Escape comes after a single frame of a first arrival, so leaving has to work while the items
// still slide and the selection is frozen.
TEST_F(MainMenuStateTest, BackReturnsToTheTitle)
{
    auto* menu = new MainMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_NE(stateAs<TitleState>(driver), nullptr);
}

TEST_F(MainMenuStateTest, KeepsPlayingMusicAndRaisesItsVolume)
{
    HeadlessDriver driver(new MainMenuState);
    driver.step();
    ASSERT_NE(FlxG::sound.music, nullptr);
    EXPECT_TRUE(FlxG::sound.music->playing());
    FlxG::sound.music->setVolume(0.2);
    driver.run(0.5);
    // Going from 0.2 to 0.45 in half a second is a rise of about 0.5 per second.
    EXPECT_NEAR(FlxG::sound.music->volume(), 0.45, 0.02);
    const double time = FlxG::sound.music->time();
    FlxG::switchState(new MainMenuState);
    driver.step();
    EXPECT_GE(FlxG::sound.music->time(), time);  // not restarted
}

// Adds each letter's offset from 'a' to FlxKey::A, so 'c' becomes A + 2; the word may therefore
// hold lower-case letters only.
void type(HeadlessDriver& driver, const std::string& word)
{
    for (char ch : word) driver.pressKey(FlxKey::A + (ch - 'a'), ch);
}

TEST_F(MainMenuStateTest, HiddenWordStopsTheMusicForAWhile)
{
    auto* menu = new MainMenuState;
    HeadlessDriver driver(menu);
    driver.step();
    // The right word typed straight after the wrong one does not count. Once 2.1 s have passed
    // without a key the collected text is empty, and the same word then works.
    type(driver, "reflex");
    type(driver, "reflect");
    EXPECT_TRUE(FlxG::sound.music->playing());
    driver.run(2.1);
    EXPECT_TRUE(menu->code.empty());
    type(driver, "reflect");
    EXPECT_FALSE(FlxG::sound.music->playing());
    EXPECT_FALSE(menu->keyListenerActive());
    // The silence has to last past 15.0 s and end before 15.3 s; the low position afterwards shows
    // that the track began again from its start instead of resuming.
    driver.run(15.0);
    EXPECT_FALSE(FlxG::sound.music->playing());
    driver.run(0.3);
    EXPECT_TRUE(FlxG::sound.music->playing());
    EXPECT_LT(FlxG::sound.music->time(), 300);
}

}  // namespace

namespace {

TEST_F(MainMenuStateTest, FirstTwoItemsComeFromTheLanguageFolder)
{
    struct Case { const char* language; const char* folder; };
    for (const Case& c : {Case{"JAPANESE", "language/jp/"}, Case{"SPANISH", "language/es/"}, Case{"ENGLISH", "language/en/"}}) {
        FlxG::save.data.set("vessaLanguage", c.language);
        auto* menu = new MainMenuState;
        HeadlessDriver driver(menu);
        driver.step();
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(item(menu, i)->graphic(), nullptr);
            const std::string& key = item(menu, i)->graphic()->key;
            // Items 0 and 1 follow the chosen language, while items 2 and 3 come from the English
            // folder in all three cases. The message names the case because the loops would
            // otherwise hide which one failed.
            EXPECT_NE(key.find(i < 2 ? c.folder : "language/en/"), std::string::npos) << c.language << " " << i << " " << key;
        }
    }
}

}  // namespace
