/*
 * Tests a screen where commands are typed: how text is taken in, how long keys are held back, and
 * what the starting commands do. Text goes in through the driver and is confirmed with Enter, and
 * the outcome is read from the name field, the captured traces or the state that follows. The exit
 * and play-state hooks are static, so TearDown clears them before the base fixture does its own
 * cleaning.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/Credits.h"
#include "menus/TestMenu.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "core/Sys.h"
#include "game/menus/MenusTestEnv.h"
#include "input/FlxKey.h"

namespace {

// Thrown from the exit hook to leave the calling code at once; if the hook simply returned, that
// code would run on as though the exit had not happened.
struct Exited
{
    int code;
};

struct TestMenuTest : MenusTest
{
    void TearDown() override
    {
        // The hook set by a test captures one of its local variables by reference, so it must not
        // stay installed after that test.
        Sys::exitOverride = nullptr;
        SongScreenLinks::newPlayStateHook = nullptr;
        MenusTest::TearDown();
    }
};

// Only the type matters: finding it as the current state shows that the play-state hook was used.
struct Marker : MusicBeatState
{
};

// The frame after the input lets the menu take the text in before the caller looks at it or
// presses a key.
void type(HeadlessDriver& driver, const std::string& text)
{
    driver.textInput(text);
    driver.step();
}

TEST_F(TestMenuTest, OtherCommandsClearTheInputAndEmptyEnterDoesNothing)
{
    TraceCapture traces;
    auto* menu = new TestMenu;
    HeadlessDriver driver(menu);
    EXPECT_TRUE(traces.contains("nah bro"));
    // Gets past the first tenth of a second, in which keys do not count yet.
    driver.run(0.2);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_FALSE(traces.contains("something"));
    // A space before or after the word makes it an ordinary command, so the input is not trimmed
    // before it is compared.
    for (const char* text : {"hello", " glassmere", "glassmere "}) {
        type(driver, text);
        EXPECT_EQ(menu->name->text(), text);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_EQ(menu->name->text(), "");
        EXPECT_EQ(driver.state(), menu);
    }
    EXPECT_TRUE(traces.contains("something"));
}

TEST_F(TestMenuTest, InputIsCappedAndKeysWaitATenthOfASecond)
{
    auto* menu = new TestMenu;
    HeadlessDriver driver(menu);
    driver.step();
    // Of the 40 characters 31 are kept.
    type(driver, std::string(40, 'x'));
    EXPECT_EQ(menu->name->text().size(), 31u);
    driver.pressKey(FlxKey::ESCAPE);  // still inside the first 0.1 s
    EXPECT_EQ(driver.state(), menu);
    driver.run(0.1);
    driver.pressKey(FlxKey::ESCAPE);
    EXPECT_NE(stateAs<Credits>(driver), nullptr);
}

TEST_F(TestMenuTest, StartingCommandWithMissingFilesEndsTheProgram)
{
    int code = -1;
    Sys::exitOverride = [&](int c) {
        code = c;
        throw Exited{c};
    };
    auto* menu = new TestMenu;
    HeadlessDriver driver(menu);
    driver.run(0.2);
    // The temporary working directory holds none of the song's files, so the flag is false and the
    // command below ends in an exit.
    EXPECT_FALSE(menu->cresselle);
    type(driver, "GlassMere Stained Heart");
    // Pressed without a frame, so that the exit is raised by the step inside EXPECT_THROW.
    driver.keyDown(FlxKey::ENTER);
    EXPECT_THROW(driver.step(), Exited);
    EXPECT_EQ(code, 0);
}

TEST_F(TestMenuTest, StartingCommandPlaysTheHiddenSongOnHard)
{
    std::filesystem::current_path(content);  // the file check is relative to the working directory
    SongScreenLinks::newPlayStateHook = [] { return static_cast<FlxState*>(new Marker); };
    // Both start out different from what is expected below, so the first command has to change
    // them itself.
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 0;
    for (const char* command : {"glassmere", "VF ZZR IZW OXVCG"}) {
        auto* menu = new TestMenu;
        HeadlessDriver driver(menu);
        driver.run(0.2);
        ASSERT_TRUE(menu->cresselle);
        type(driver, command);
        driver.pressKey(FlxKey::ENTER);
        EXPECT_NE(stateAs<Marker>(driver), nullptr) << command;
        EXPECT_FALSE(PlayState::isStoryMode);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        EXPECT_TRUE(PlayState::SONG.get("validScore").asBool());
    }
    // Returns to the temporary directory, so that the cleanup does not run from inside the content
    // folder.
    std::filesystem::current_path(cwd.path());
}

}  // namespace
