/*
 * Checks how VellocEngineData::initSave fills the global save record FlxG::save.data: which keys
 * an empty record receives, and which stored values survive a start. The fixture empties that
 * record and resets PlayerSettings around each test, since both outlive a test and would leak into
 * the next one. Beyond the record, the tests read what the call hands on to Main and Conductor.
 */
#include <gtest/gtest.h>

#include "app/Conductor.h"
#include "app/Main.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "core/FlxG.h"

namespace {

struct InitSaveTest : ::testing::Test
{
    void SetUp() override
    {
        FlxG::save.data.clear();
        PlayerSettings::reset();
    }
    void TearDown() override
    {
        FlxG::save.data.clear();
        PlayerSettings::reset();
        // initSave also changes these two: the second test ends with watermarks off and a safe
        // zone of 83 ms.
        Conductor::reset();
        Main::watermarks = true;
    }
};

TEST_F(InitSaveTest, FirstStartWritesEveryDefault)
{
    Main main;
    VellocEngineData::initSave();
    const Dynamic& d = FlxG::save.data;
    const char* keys[] = {"weekUnlocked", "newInput", "downscroll", "middlescroll", "antialiasing", "missSounds",
                          "dfjk", "accuracyDisplay", "offset", "songPosition", "fps", "changedHit", "changedHitX",
                          "changedHitY", "fpsRain", "fpsCap", "quenna", "scrollSpeed", "npsDisplay", "frames",
                          "accuracyMod", "watermark", "ghost", "distractions", "stepMania", "flashing",
                          "resetButton", "botplay", "cpuStrums", "strumline", "customStrumLine", "camzoom",
                          "scoreScreen", "volume", "inputShow", "optimize", "cacheImages", "editor",
                          "sanityNotes", "vessaLanguage", "vessaHard", "beatThornveil", "beatMurkhollow"};
    for (const char* k : keys)
        EXPECT_TRUE(d.has(k)) << k;
    EXPECT_EQ(d.get("weekUnlocked").asInt(), 7);
    // The stored kind is checked along with the number: weekUnlocked has to be an integer, volume
    // a float.
    EXPECT_TRUE(d.get("weekUnlocked").isInt());
    EXPECT_EQ(d.get("fpsCap").asInt(), 120);
    EXPECT_TRUE(d.get("volume").isFloat());
    EXPECT_EQ(d.get("volume").asFloat(), 0.5);
    EXPECT_EQ(d.get("vessaLanguage").asString(), "ENGLISH");
    EXPECT_EQ(d.get("changedHitX").asInt(), -1);
    // These keys stay missing after a first start, so a reader has to cope with their absence.
    for (const char* absent : {"languageINT", "songScores", "songCombos", "autosave", "sessionId"})
        EXPECT_FALSE(d.has(absent)) << absent;
    EXPECT_EQ(d.get("upBind").asString(), "W");
    EXPECT_EQ(main.getFPSCap(), 120);
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
}

TEST_F(InitSaveTest, StoredValuesStayExceptTheSpecialRules)
{
    struct Case { Dynamic storedCap; int cap; };
    // 60 and 285 are kept, while 59, 286.5 and 290 fall back to 120, so both ends of the accepted
    // range are inclusive.
    for (const Case& c : {Case{290, 120}, Case{285, 285}, Case{60, 60}, Case{59, 120}, Case{286.5, 120}}) {
        // Without this, the keys written in the round before would count as stored values.
        FlxG::save.data.clear();
        FlxG::save.data.set("fpsCap", c.storedCap);
        FlxG::save.data.set("middlescroll", true);
        FlxG::save.data.set("weekUnlocked", 0);
        FlxG::save.data.set("ghost", false);
        FlxG::save.data.set("changedHitX", 300);
        FlxG::save.data.set("watermark", false);
        FlxG::save.data.set("frames", 5);
        VellocEngineData::initSave();
        const Dynamic& d = FlxG::save.data;
        EXPECT_EQ(d.get("fpsCap").asFloat(), c.cap);
        EXPECT_FALSE(d.get("middlescroll").asBool());
        // A stored 0 or false counts as present and is not replaced by the default, whereas
        // middlescroll is forced off even when stored as true.
        EXPECT_EQ(d.get("weekUnlocked").asInt(), 0);
        EXPECT_FALSE(d.get("ghost").asBool());
        // The coordinates go with changedHit: without it they are reset.
        EXPECT_EQ(d.get("changedHitX").asInt(), -1);
        EXPECT_FALSE(Main::watermarks);
        // Five frames of 1/60 s last 83.33 ms, cut to 83. Ten frames give the 166 of the first
        // test.
        EXPECT_EQ(Conductor::safeZoneOffset, 83);
    }
    FlxG::save.data.set("changedHit", true);
    FlxG::save.data.set("changedHitX", 300);
    VellocEngineData::initSave();
    EXPECT_EQ(FlxG::save.data.get("changedHitX").asInt(), 300);
}

}  // namespace
