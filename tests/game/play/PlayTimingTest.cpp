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
