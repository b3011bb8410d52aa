/*
 * Checks the shared tempo clock: beat and step lengths, the music's length in steps, the hit
 * window taken from the save, and the map of tempo changes built from a chart. Conductor's state
 * is static, so the fixture resets it before and after each test and removes the saved frame
 * count.
 */
#include <gtest/gtest.h>

#include "app/Conductor.h"
#include "audio/FlxSound.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "util/Json.h"

namespace {

struct ConductorTest : ::testing::Test
{
    void SetUp() override { Conductor::reset(); }
    void TearDown() override
    {
        Conductor::reset();
        FlxG::save.data.remove("frames");
    }
};

TEST_F(ConductorTest, StartValuesAndTempo)
{
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(Conductor::crochet, 600);
    EXPECT_EQ(Conductor::stepCrochet, 150);
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
    EXPECT_EQ(Conductor::timeScale, 1);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    Conductor::changeBPM(150);
    EXPECT_EQ(Conductor::crochet, 400);
    EXPECT_EQ(Conductor::stepCrochet, 100);
}

TEST_F(ConductorTest, LengthInStepsFollowsTheMusic)
{
    FlxG::sound.playMusic(std::shared_ptr<const SoundData>(), 1, false);
    FlxG::sound.music->stop();
    Conductor::changeBPM(150);
    EXPECT_EQ(Conductor::lengthInSteps, 0);
    // Nine seconds of music at 150 beats a minute (100 ms a step): 90 steps.
    FlxG::sound.playMusic(SoundData::fromPcm(std::vector<float>(9000, 0.f), 1, 1000), 1, false);
    // The same tempo is set again so that the length is taken from the new music.
    Conductor::changeBPM(150);
    EXPECT_DOUBLE_EQ(Conductor::lengthInSteps, 90);
    // Half the tempo doubles a step to 200 ms, so the same 9000 ms hold 45 steps.
    Conductor::changeBPM(75);
    EXPECT_DOUBLE_EQ(Conductor::lengthInSteps, 45);
    FlxG::sound.music->stop();
}

TEST_F(ConductorTest, HitWindowFromSavedFrames)
{
    struct Case { Dynamic frames; int safe; double offset; };
    // The window is the frame count at 60 frames a second, cut to whole milliseconds: 20 frames
    // are 333.3 ms, kept as 333. The count itself is cut first, so 10.9 gives 166 like 10, while
    // true counts as 1 and null as 0.
    const Case cases[] = {{10, 10, 166}, {20, 20, 333}, {5, 5, 83}, {1, 1, 16}, {0, 0, 0},
                          {10.9, 10, 166}, {true, 1, 16}, {Dynamic(), 0, 0}};
    for (const Case& c : cases) {
        FlxG::save.data.set("frames", c.frames);
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, c.safe);
        EXPECT_EQ(Conductor::safeZoneOffset, c.offset);
        EXPECT_DOUBLE_EQ(Conductor::timeScale, c.offset / 166);
    }
}

Dynamic chart(const char* sections)
{
    return Json::parse(std::string(R"({"bpm": 120, "notes": [)") + sections + "]}");
}

TEST_F(ConductorTest, TempoMapFromSections)
{
    struct Case { const char* sections; std::vector<BPMChangeEvent> map; };
    // An expected event holds the step, the time in milliseconds and the new tempo. At the chart's
    // 120 a step lasts 125 ms, so two 16-step sections put the first change at step 32 and 4000
    // ms; 16 steps at 180 then add 1333.3 ms before the next. Repeating the current tempo adds no
    // event.
    const Case cases[] = {
        // The section that changes is timed in its new tempo.
        {R"({"lengthInSteps":16},{"lengthInSteps":16},{"lengthInSteps":16,"changeBPM":true,"bpm":180},{"lengthInSteps":16,"changeBPM":true,"bpm":90})",
         {{32, 4000, 180}, {48, 4000 + 16 * 60000.0 / 180 / 4, 90}}},
        {R"({"lengthInSteps":16,"changeBPM":true,"bpm":150})", {{0, 0, 150}}},
        {R"({"lengthInSteps":16,"changeBPM":true,"bpm":120})", {}},
        {R"({"lengthInSteps":16,"changeBPM":false,"bpm":150},{"lengthInSteps":16.7})", {}},
        {R"({"lengthInSteps":16},{"changeBPM":true})", {{16, 2000, 0}}},
        // A damaged chart's lengths add up past int: the step count saturates instead of wrapping.
        {R"({"lengthInSteps":2147483647},{"lengthInSteps":2147483647},{"lengthInSteps":16,"changeBPM":true,"bpm":150})",
         {{2147483647, 2.0 * 2147483647 * 125, 150}}},
    };
    for (const Case& c : cases) {
        TraceCapture traces;
        Conductor::mapBPMChanges(chart(c.sections));
        EXPECT_EQ(Conductor::bpmChangeMap, c.map) << c.sections;
        EXPECT_TRUE(traces.contains("new BPM map BUDDY ["));
    }
}

}  // namespace
