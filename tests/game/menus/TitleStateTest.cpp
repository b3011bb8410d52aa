/*
 * Drives the title screen frame by frame through HeadlessDriver and checks what it leaves in
 * shared engine state as well as on screen. A first visit sets tempo, music and default
 * transitions, then plays an intro whose text is chosen by beat number. The intro ends at beat 32
 * or on ENTER, and a further ENTER starts the move to the language choice. TitleState::initialized
 * is static, so a second TitleState within one test takes the shorter path that leaves tempo,
 * music and transitions alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/Alphabet.h"
#include "menus/SetLanguage.h"
#include "audio/FlxSound.h"
#include "game/menus/MenusTestEnv.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxSprite.h"
#include "input/FlxKey.h"

namespace {

using TitleStateTest = MenusTest;

// Returns the intro text in group order, so a comparison with an expected list checks the order as
// well as the words.
std::vector<std::string> shownLines(const TitleState& title)
{
    std::vector<std::string> out;
    for (const Alphabet* line : title.textGroup) out.push_back(line->text);
    return out;
}

TEST_F(TitleStateTest, FirstVisitSetsMusicTempoTransitionsAndTheReplayFolder)
{
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    driver.step();

    EXPECT_TRUE(TitleState::initialized);
    EXPECT_TRUE(std::filesystem::is_directory(cwd.path() / "assets/replays"));
    EXPECT_DOUBLE_EQ(Conductor::bpm, 128);
    // One beat at 128 BPM lasts 60000 / 128 = 468.75 ms.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 468.75);
    ASSERT_NE(FlxG::sound.music, nullptr);
    EXPECT_TRUE(FlxG::sound.music->playing());
    EXPECT_TRUE(FlxG::sound.music->looped());
    // The music fades in: nearly silent after one frame, at its full 0.7 once 4.1 more seconds
    // have run.
    EXPECT_LT(FlxG::sound.music->volume(), 0.05);
    driver.run(4.1);
    EXPECT_NEAR(FlxG::sound.music->volume(), 0.7, 1e-6);

    auto in = FlxTransitionableState::defaultTransIn;
    auto out = FlxTransitionableState::defaultTransOut;
    // Both are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->type, "fade");
    EXPECT_EQ(in->color, 0xFF000000u);
    EXPECT_DOUBLE_EQ(in->duration, 1.0);
    EXPECT_DOUBLE_EQ(out->duration, 0.7);
    EXPECT_DOUBLE_EQ(in->direction.y, -1);
    EXPECT_DOUBLE_EQ(out->direction.y, 1);
    EXPECT_EQ(in->tileData.width, 32);
    EXPECT_DOUBLE_EQ(in->region.x, -200);
    EXPECT_DOUBLE_EQ(in->region.width, 1792);
    EXPECT_DOUBLE_EQ(in->region.height, 1008);
    ASSERT_NE(in->tileData.asset, nullptr);
    EXPECT_TRUE(in->tileData.asset->persist);

    // The intro hides everything behind the black screen until it ends.
    EXPECT_FALSE(title->skippedIntro);
    EXPECT_DOUBLE_EQ(title->logoBl->y, 1000);
    EXPECT_DOUBLE_EQ(title->gfDance->x, 512);
    EXPECT_NEAR(title->gfDance->y, 50.4, 1e-9);
    EXPECT_DOUBLE_EQ(title->titleText->y, 576);
    EXPECT_EQ(title->titleText->animation.name(), "idle");
    EXPECT_EQ(title->gfDance->animation.getByName("danceLeft")->numFrames(), 16);
    EXPECT_EQ(title->gfDance->animation.getByName("danceRight")->numFrames(), 15);
    EXPECT_FALSE(FlxG::mouse.visible);
}

TEST_F(TitleStateTest, BeatScriptShowsAndRemovesTheIntroLines)
{
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    driver.step();
    FlxG::sound.music->stop();  // beats come from the table below only

    struct Row { int beat; std::vector<std::string> lines; };
    // The text group carries over from row to row: beat 8 still holds the line from beat 6, and
    // beat 10 empties it. A row therefore lists everything on show, not just what its beat adds.
    const std::vector<Row> script{
        {0, {}},
        {6, {"courtesy of"}},
        {8, {"courtesy of", "quillbyte", "ashmarrow", "tunewright", "pipsqueal", "vellocdev"}},
        {10, {}},
        {12, {"Fanmade Week", "for"}},
        {14, {"Fanmade Week", "for", "Brindlewave"}},
        {16, {}},
        {22, {}},
        {24, {"Brindlewave", "x"}},
        {26, {"Brindlewave", "x", "Vessa Week"}},
        {28, {}},
        {30, {"Songs of the Hollow", "by HALVICK lol"}},
    };
    for (const Row& row : script) {
        SCOPED_TRACE(row.beat);
        // beatHit picks its action from curBeat, so the number has to be set before the call.
        title->curBeat = row.beat;
        title->beatHit();
        EXPECT_EQ(shownLines(*title), row.lines);
        // Lines are stacked 60 pixels apart starting at y 200, so the third one sits at 320.
        for (size_t i = 0; i < title->textGroup.size(); ++i)
            EXPECT_DOUBLE_EQ(title->textGroup[i]->y, 200 + 60.0 * static_cast<double>(i));
    }
    EXPECT_FALSE(title->skippedIntro);

    // Beat 18 picks its own line of the intro file and shows its first text, beat 20 the second.
    title->curBeat = 16;
    // The loop ended with the two lines of beat 30 on show. Beat 16 clears them, so that beat 18
    // starts from an empty group.
    title->beatHit();
    title->curBeat = 18;
    title->beatHit();
    ASSERT_FALSE(title->curWacky.empty());
    EXPECT_EQ(shownLines(*title), std::vector<std::string>{title->curWacky[0]});
    title->curBeat = 20;
    title->beatHit();
    // An intro line with a single part has nothing to add at beat 20, so the count stays at one.
    EXPECT_EQ(shownLines(*title).size(), title->curWacky.size() > 1 ? 2u : 1u);

    title->curBeat = 32;
    title->beatHit();
    EXPECT_TRUE(title->skippedIntro);
    const double flash = FlxG::camera->flashAlpha();
    title->curBeat = 32;
    title->beatHit();  // a second end does nothing: no second flash
    EXPECT_DOUBLE_EQ(FlxG::camera->flashAlpha(), flash);

    // Each beat bumps the logo and alternates the figure, starting with danceRight.
    EXPECT_EQ(title->logoBl->animation.name(), "bump");
    const bool wasLeft = title->danceLeft;
    title->beatHit();
    EXPECT_NE(title->danceLeft, wasLeft);
    // The animation goes with the value the flag has after the beat: true means danceRight was
    // just played.
    EXPECT_EQ(title->gfDance->animation.name(), title->danceLeft ? "danceRight" : "danceLeft");
}

TEST_F(TitleStateTest, IntroEndsByTheMusicAtBeat32)
{
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    // Beat 32 falls at 32 * 468.75 ms = 15 s, between these 14.5 s and the 15.1 s reached below.
    driver.run(14.5);
    EXPECT_FALSE(title->skippedIntro);
    driver.run(0.6);
    EXPECT_TRUE(title->skippedIntro);
    driver.run(1.5);
    EXPECT_DOUBLE_EQ(title->logoBl->y, 50);
}

TEST_F(TitleStateTest, FirstAcceptSkipsSecondConfirmsAndTheLanguageChoiceFollowsTwoSecondsLater)
{
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    driver.step();
    // During the intro ENTER only ends it; confirming takes a second press, so transitioning stays
    // false here.
    driver.pressKey(FlxKey::ENTER);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning);
    EXPECT_DOUBLE_EQ(title->logoBl->angle, -4);
    driver.run(1.5);
    EXPECT_DOUBLE_EQ(title->logoBl->y, 50);
    EXPECT_GT(title->logoBl->angle, -4);  // rocking towards +4

    // Both flags start opposite to what the confirm must write, so the checks below cannot pass on
    // leftover values.
    MainMenuState::firstStart = false;
    MainMenuState::finishedFunnyMove = true;
    driver.pressKey(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(title->titleText->animation.name(), "press");
    EXPECT_TRUE(MainMenuState::firstStart);
    EXPECT_FALSE(MainMenuState::finishedFunnyMove);
    // The switch is timed from here. If the ENTER one second later restarted the wait, the change
    // would come near 3 s instead of 2.
    const double confirmed = driver.time();

    driver.run(1.0);
    driver.pressKey(FlxKey::ENTER);  // ignored while leaving
    EXPECT_EQ(driver.state(), title);
    while (stateAs<SetLanguage>(driver) == nullptr && driver.time() < confirmed + 3) driver.step();
    ASSERT_NE(stateAs<SetLanguage>(driver), nullptr);
    EXPECT_NEAR(driver.time() - confirmed, 2.0, 0.05);
}

TEST_F(TitleStateTest, WithoutFlashingTheBannerStaysIdle)
{
    // With the flag off the second ENTER still confirms, but the banner does not change to its
    // press animation.
    FlxG::save.data.set("flashing", false);
    auto* title = new TitleState;
    HeadlessDriver driver(title);
    driver.step();
    driver.pressKey(FlxKey::ENTER);
    driver.pressKey(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(title->titleText->animation.name(), "idle");
}

TEST_F(TitleStateTest, LaterVisitShowsTheTitleAtOnceAndKeepsTheMusic)
{
    auto* first = new TitleState;
    HeadlessDriver driver(first);
    driver.run(1.0);
    // A restart of the music would put its time back near zero, below this value.
    const double musicTime = FlxG::sound.music->time();
    Conductor::changeBPM(90);  // a later visit must not set the tempo again
    // Kept to compare identity: the later visit must leave this same object in place, not build an
    // equal one.
    auto transIn = FlxTransitionableState::defaultTransIn;

    auto* again = new TitleState;
    FlxG::switchState(again);
    driver.step();
    ASSERT_EQ(driver.state(), again);
    EXPECT_TRUE(again->skippedIntro);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 90);
    EXPECT_EQ(FlxTransitionableState::defaultTransIn, transIn);
    EXPECT_GE(FlxG::sound.music->time(), musicTime);
    EXPECT_TRUE(FlxG::sound.music->playing());
}

TEST_F(TitleStateTest, IntroFileLinesSplitOnDoubleDash)
{
    // No driver is needed here, because the intro file can be read without running the screen.
    TitleState title;
    const auto lines = title.getIntroTextShit();
    const std::string text = Assets::getText(Paths::txt("data/introText"));
    // Two newlines give three entries. A newline at the very end therefore leaves one last entry,
    // which holds a single empty string.
    ASSERT_EQ(lines.size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (const auto& line : lines) EXPECT_FALSE(line.empty());
    if (!text.empty() && text.back() == '\n') {
        EXPECT_EQ(lines.back(), std::vector<std::string>{""});
    }
}

}  // namespace
