/*
 * Sets the song position by hand and checks which steps and beats a state delivers on the next
 * frame. After Conductor::reset a step lasts 150 ms and a beat is four steps, which the expected
 * numbers build on. The recording classes log each hit with the counters as they stood at that
 * moment. The conductor, the save data and the rainbow's colour index are static, so the fixture
 * puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Conductor.h"
#include "app/Main.h"
#include "app/MusicBeatState.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "graphics/FPS.h"

namespace {

struct Hit
{
    char kind;  // 's' step, 'b' beat
    int step;
    int beat;
    bool operator==(const Hit&) const = default;
};

class RecordingState : public MusicBeatState
{
public:
    std::vector<Hit> hits;
    void stepHit() override
    {
        // Recorded before the base call, so that a beat raised from within it lands after its step
        // in the list.
        hits.push_back({'s', curStep, curBeat});
        MusicBeatState::stepHit();
    }
    void beatHit() override { hits.push_back({'b', curStep, curBeat}); }
};

class RecordingSub : public MusicBeatSubstate
{
public:
    std::vector<int> beats;
    void beatHit() override { beats.push_back(curStep); }
};

struct BeatStateTest : ::testing::Test
{
    void SetUp() override { Conductor::reset(); }
    void TearDown() override
    {
        Conductor::reset();
        FlxG::save.data.remove("fpsRain");
        FlxG::save.data.remove("fpsCap");
        MusicBeatState::currentColor = 0;
    }
};

TEST_F(BeatStateTest, DeliversEveryStepPassedInOrder)
{
    auto* s = new RecordingState;
    HeadlessDriver driver(s);
    // 451 ms is step 3. The jump to 1360 ms is step 9, so one frame must deliver steps 4 to 9
    // singly, with beats at 4 and 8.
    Conductor::songPosition = 3 * 150 + 1;
    driver.step();
    s->hits.clear();
    Conductor::songPosition = 9 * 150 + 10;
    driver.step();
    const std::vector<Hit> expected = {{'s', 4, 1}, {'b', 4, 1}, {'s', 5, 1}, {'s', 6, 1}, {'s', 7, 1},
                                       {'s', 8, 2}, {'b', 8, 2}, {'s', 9, 2}};
    EXPECT_EQ(s->hits, expected);
}

TEST_F(BeatStateTest, StartRewindAndCountIn)
{
    auto* s = new RecordingState;
    HeadlessDriver driver(s);
    // Step 0 at the start is not delivered; a negative position holds everything.
    Conductor::songPosition = -500;
    driver.step();
    Conductor::songPosition = 0;
    driver.step();
    EXPECT_TRUE(s->hits.empty());

    // 6000 ms is step 40, beat 10. Going back to 1200 ms delivers step 8 alone, none of the steps
    // between, and lastBeat still reads 10.
    Conductor::songPosition = 40 * 150;
    driver.step();
    s->hits.clear();
    Conductor::songPosition = 8 * 150;
    driver.step();
    const std::vector<Hit> expected = {{'s', 8, 2}, {'b', 8, 2}};
    EXPECT_EQ(s->hits, expected);
    EXPECT_EQ(s->lastBeat, 10);
}

// A chart's tempo of 1.2e12 beats a minute makes millions of steps pass in one frame; a tempo
// that is no number makes none.
TEST_F(BeatStateTest, ATempoNoSongHasDeliversABoundedFrame)
{
    auto* s = new RecordingState;
    HeadlessDriver driver(s);
    // A beat lasts 60000 / 1.2e12 = 5e-8 ms and a step a quarter of that, so 100 ms would be 8e9
    // steps, more than a 32-bit int holds.
    Conductor::changeBPM(1.2e12);
    Conductor::songPosition = 100;
    driver.step();
    ASSERT_FALSE(s->hits.empty());
    // At most 64 steps go out in a frame, and every fourth can bring a beat: 64 / 4 = 16.
    EXPECT_LE(s->hits.size(), 64u + 16u) << "steps and the beats among them";
    EXPECT_EQ(s->curStep, 1000000000) << "the step count stops far out rather than overflowing";

    // No number: back to the step of the last tempo change, delivered once like any step set back.
    Conductor::changeBPM(NAN);
    s->hits.clear();
    driver.step();
    EXPECT_EQ(s->curStep, 0);
    EXPECT_LE(s->hits.size(), 2u);
}

TEST_F(BeatStateTest, TempoChangeAtThePositionCountsOnlyForStates)
{
    // The entry puts step 32 at 4000 ms. The position is exactly there, so the state already
    // counts from it: 32 plus nothing.
    Conductor::bpmChangeMap = {{32, 4000, 180}};
    Conductor::songPosition = 4000;
    RecordingState state;
    RecordingSub sub;
    EXPECT_EQ(state.updateCurStep(), 32);
    // The sub-state still counts from the song start: 4000 / 150.
    EXPECT_EQ(sub.updateCurStep(), 26);
    Conductor::bpmChangeMap.clear();
    Conductor::songPosition = 1000;
    // With no tempo changes the count is 1000 / 150 = 6.67, cut to 6.
    EXPECT_EQ(state.updateCurStep(), 6);
}

TEST_F(BeatStateTest, RainbowAndFrameRateCap)
{
    Main main;
    main.fpsCounter = std::make_unique<FPS>();
    // Both settings are saved before the driver starts the state, because create reads the cap.
    FlxG::save.data.set("fpsRain", true);
    FlxG::save.data.set("fpsCap", 300);
    auto* s = new RecordingState;
    HeadlessDriver driver(s);
    driver.step();
    EXPECT_EQ(main.getFPSCap(), 300);
    main.setFPSCap(120);
    std::vector<uint32_t> shown;
    for (int frame = 1; frame < 7 * 8; ++frame) {
        uint32_t before = main.fpsCounter->textColor;
        driver.step();
        // Only changes are kept, so the list shows the order of the colours and not how long each
        // one stays. The eighth entry is the first colour again.
        if (main.fpsCounter->textColor != before)
            shown.push_back(main.fpsCounter->textColor);
    }
    const std::vector<uint32_t> rainbow = {0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00,
                                           0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000, 0xFF9400D3};
    EXPECT_EQ(shown, rainbow);
    // A cap above 290 is applied by create only, never by update.
    EXPECT_EQ(main.getFPSCap(), 120);
    RecordingState fresh;
    fresh.create();
    EXPECT_EQ(main.getFPSCap(), 300);
}

}  // namespace
