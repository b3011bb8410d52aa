// The song clock against the music, and presses judged at the moment they came.

#include "audio/FlxSound.h"
#include "game/play/PlayFixture.h"
#include "input/FlxGamepadInputID.h"

namespace {

struct PlayTimingTest : PlayFixture
{
    struct Press
    {
        int key;
        double note, offset;
    };
    // The fixture's four single notes, each pressed between two frames.
    static constexpr Press presses[] = {{A, 1000, 7.25}, {S, 2000, -12.5}, {W, 3000, 30.1}, {D, 4000, -3.3}};

    // The recorded timing of the hit on the note at `ms` (the replay's fourth element).
    double recordedOffset(double ms) const
    {
        for (const Dynamic& entry : play()->saveNotes.elements())
            if (entry.at(0).asFloat() == ms) return entry.at(3).asFloat();
        ADD_FAILURE() << "no hit recorded at " << ms;
        return 0;
    }

    // The judgement recorded for the note at `ms` ("miss" when it passed), "none" when nothing.
    std::string judgementOf(double ms) const
    {
        const PlayState* p = play();
        for (size_t i = 0; p && i < p->saveNotes.size(); ++i)
            if (p->saveNotes.at(i).at(0).asFloat() == ms) return p->saveJudge.at(i).asString();
        return "none";
    }

    // One frame from about song time `from` to `to`, with `key` pressed at song time `pressMs`
    // inside it (as on a machine that stalled); the key comes up the frame after.
    void pressInFrame(int key, double from, double to, double pressMs)
    {
        runTo(from);
        const double at = Conductor::songPosition;
        driver->keyDown(key, 0, false, (pressMs - at) / 1000);
        driver->step(1, (to - at) / 1000);
        driver->keyUp(key);
        driver->step(1);
    }

    struct Judged
    {
        double note;
        const char* judgement;
        double offset;  // the recorded one, for a hit
    };
    void expectJudged(std::initializer_list<Judged> cases) const
    {
        for (const Judged& c : cases) {
            EXPECT_EQ(judgementOf(c.note), c.judgement) << c.note;
            if (std::string(c.judgement) != "miss") {
                EXPECT_NEAR(recordedOffset(c.note), c.offset, 0.5) << c.note;
            }
        }
    }
};

TEST_F(PlayTimingTest, PressesAreJudgedAtTheirOwnMomentAndPlayBackTheSame)
{
    FlxG::save.data.set("accuracyMod", 1);  // the timing curve: every fraction of a ms counts
    FlxG::save.data.set("scoreScreen", false);
    start();
    for (const Press& p : presses) pressAt(p.key, p.note + p.offset);
    ASSERT_NE(play(), nullptr);
    for (const Press& p : presses) EXPECT_NEAR(recordedOffset(p.note), p.offset, 0.05) << p.note;
    ASSERT_EQ(play()->replayAna.anaArray.size(), 4u);
    EXPECT_NEAR(play()->replayAna.anaArray[2].hitTime, 3000 + 30.1, 0.05);
    const double accuracy = play()->accuracy;
    const int score = play()->songScore, scoreDef = play()->songScoreDef;
    runToEnd();

    playBack(PlayState::rep->path, 1);
    runTo(4500);
    ASSERT_NE(play(), nullptr);
    EXPECT_DOUBLE_EQ(play()->accuracy, accuracy);
    EXPECT_EQ(play()->songScore, score);
    EXPECT_EQ(play()->songScoreDef, scoreDef);
}

TEST_F(PlayTimingTest, PlainRulesJudgeAPressWithItsFramesPosition)
{
    PlayState::frameTimeRules = true;
    start();
    std::vector<double> frames;
    for (const Press& p : presses) frames.push_back(pressAt(p.key, p.note + p.offset));
    ASSERT_NE(play(), nullptr);
    for (size_t i = 0; i < std::size(presses); ++i)
        EXPECT_NEAR(recordedOffset(presses[i].note), frames[i] - presses[i].note, 1e-9) << presses[i].note;
}

TEST_F(PlayTimingTest, GamepadPressIsJudgedAtTheMomentItsButtonWentDown)
{
    startWithPad();
    ASSERT_NE(play(), nullptr);
    runTo(990);
    const double frame = Conductor::songPosition;
    driver->padButton(0, FlxGamepadInputID::DPAD_LEFT, true, (1000 - 2.5 - frame) / 1000);
    driver->step(1);
    driver->padButton(0, FlxGamepadInputID::DPAD_LEFT, false);
    driver->step(1);
    EXPECT_NEAR(recordedOffset(1000), -2.5, 0.05);
    KeyBinds::gamepad = false;
}

// A press is judged against the windows at its own moment, not those of the last update (up to
// two frames earlier): past the late edge it hits nothing and its note passes as a miss.
TEST_F(PlayTimingTest, APressPastTheWindowHitsNothing)
{
    start();
    pressAt(A, 1000 + 160);
    pressAt(S, 2000 + 167);
    pressAt(W, 3000 + 174);
    pressAt(D, 4000 - 170);
    runTo(4400);
    ASSERT_NE(play(), nullptr);
    expectJudged({{1000, "shit", 160}, {2000, "miss", 0}, {3000, "miss", 0}, {4000, "miss", 0}});
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_EQ(play()->combo, 0);
}

// A frame of a few hundred ms (a stall, on a card that plays on meanwhile): each press inside it
// is judged at its moment against the notes whose window holds that moment, early or late in the
// frame, a key's and a pad button's alike.
TEST_F(PlayTimingTest, PressesDuringLongFramesAreJudgedAtTheirMoment)
{
    HeadlessDriver::Options card;
    card.simulatedAudio = true;
    start(card);
    pressInFrame(A, 750, 1050, 1000 - 30);     // the frame began before the note's window
    pressInFrame(S, 1900, 2300, 2000 + 120);   // well past the frame's start
    pressInFrame(W, 3050, 3300, 3000 + 170);   // past the window
    pressInFrame(D, 3950, 5950, 4000 + 1600);  // a 2 s stall
    runTo(6000);                               // the notes it passed are let go
    ASSERT_NE(play(), nullptr);
    expectJudged({{1000, "sick", -30}, {2000, "bad", 120}, {3000, "miss", 0}, {4000, "miss", 0}});
    EXPECT_EQ(PlayState::sicks, 1);

    driver.reset();
    bindSave();
    PlayState::SONG = chart();
    startWithPad(card);
    ASSERT_NE(play(), nullptr);
    runTo(1900);
    const double from = Conductor::songPosition;
    driver->padButton(0, FlxGamepadInputID::DPAD_DOWN, true, (2000 + 120 - from) / 1000);
    driver->step(1, (2300 - from) / 1000);
    driver->padButton(0, FlxGamepadInputID::DPAD_DOWN, false);
    driver->step(1);
    KeyBinds::gamepad = false;
    expectJudged({{2000, "bad", 120}});
}

// Below 55 fps a frame is longer than the net: compared with the position of the frame before,
// the music was "off" on almost every step.
TEST_F(PlayTimingTest, TheNetStaysQuietAtLowFrameRates)
{
    for (double fps : {30.0, 45.0, 50.0, 60.0}) {
        HeadlessDriver::Options card;
        card.simulatedAudio = true;
        card.audioJitter = 0.002;
        start(card);
        double previous = -1e9;
        int backward = 0;
        while (play() && Conductor::songPosition < 6000) {
            driver->step(1, 1 / fps);
            if (!play() || !play()->songStarted) continue;
            if (Conductor::songPosition < previous) ++backward;
            previous = Conductor::songPosition;
        }
        ASSERT_NE(play(), nullptr) << fps;
        EXPECT_EQ(play()->netResyncs, 0) << fps;
        EXPECT_EQ(backward, 0) << fps;
        driver.reset();
        bindSave();
        PlayState::SONG = chart();
    }
}

// On a card that plays at 0.95 of real time (SDL's dummy driver in a window) with callbacks up to
// 2 ms off: the clock that follows the music stays within a millisecond of it, never steps back
// and never needs the 20 ms net; the plain clock runs at frame time and is snapped back again and
// again.
TEST_F(PlayTimingTest, SongClockFollowsASlowCardWithoutResyncs)
{
    for (bool plain : {false, true}) {
        PlayState::frameTimeRules = plain;
        HeadlessDriver::Options card;
        card.simulatedAudio = true;
        card.audioRate = 0.95;
        card.audioJitter = 0.002;
        start(card);
        double previous = -1e9, worst = 0;
        int backward = 0;
        while (play() && Conductor::songPosition < 6000) {
            driver->step(1);
            if (!play() || !play()->songStarted) continue;
            if (Conductor::songPosition < previous) ++backward;
            previous = Conductor::songPosition;
            worst = std::max(worst, std::abs(Conductor::songPosition - FlxG::sound.music->time()));
        }
        ASSERT_NE(play(), nullptr);
        if (plain) {
            EXPECT_GT(play()->netResyncs, 10);
        } else {
            EXPECT_EQ(play()->netResyncs, 0);
            EXPECT_EQ(backward, 0);
            EXPECT_LT(worst, 1.0);
        }
        driver.reset();
        bindSave();
        PlayState::SONG = chart();
    }
}

TEST_F(PlayTimingTest, TheNetStillSetsTheClockToAMusicThatJumped)
{
    start();
    runTo(2000);
    const double before = Conductor::songPosition;
    FlxG::sound.music->setTime(FlxG::sound.music->time() + 100);
    driver->step(24);  // 200 ms: past the next step (125 ms at 120 bpm)
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->netResyncs, 1);
    EXPECT_NEAR(Conductor::songPosition, before + 24 * 1000.0 / 120 + 100, 1.0);
}

}  // namespace
