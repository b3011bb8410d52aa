/*
 * Pins down the numbers of the scoring code: how a hit offset in milliseconds becomes a judgement
 * and points, how counters and accuracy become a clear tag and letter rank, and how the score line
 * is put together from them. Other tests cover the wife3 weight curve and the note counts of a
 * chart. Much of the input is not passed as arguments but read from PlayState, Conductor and the
 * save record, so a test sets those before the call and ChartsTestEnv puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/HelperFunctions.h"
#include "charts/ConvertScore.h"
#include "charts/EtternaFunctions.h"
#include "charts/Ratings.h"
#include "core/Log.h"
#include "game/charts/ChartsTestEnv.h"
#include "util/Json.h"

namespace {

// NaN fails every ordered comparison, so it shows which result is left when no bound matches.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RatingsTest : ::testing::Test
{
    ChartsTestEnv env;
};

TEST_F(RatingsTest, WindowsAtStandardScaleWithBoundsFartherFromZero)
{
    // At scale 1 the windows end at 45, 90 and 135 ms. An offset exactly on a bound belongs to the
    // worse judgement, early or late: 44.9 is "sick", 45 and -45 are "good".
    struct
    {
        double ms;
        const char* rating;
    } cases[] = {
        {0, "sick"},      {44.9, "sick"},  {-44.9, "sick"}, {45, "good"},    {-45, "good"},   {89.99, "good"},
        {90, "bad"},      {-90, "bad"},    {134.99, "bad"}, {-134.99, "bad"}, {135, "shit"},  {166, "shit"},
        {-135, "shit"},   {-165.9, "shit"},
        // Outside the window: the worst hit, never a perfect one.
        {-166, "shit"},   {166.1, "shit"}, {-500, "shit"}, {1600, "shit"}, {kNaN, "shit"},
    };
    for (auto& c : cases) EXPECT_EQ(Ratings::checkRating(c.ms, 1), c.rating) << "offset " << c.ms;
}

TEST_F(RatingsTest, WindowsScaleWithSafeFramesAndTimeScale)
{
    // Safe frames 5: a custom safe zone of 83 ms halves every window.
    EXPECT_EQ(Ratings::CalculateRating(30, 83), "good");
    EXPECT_EQ(Ratings::CalculateRating(22, 83), "sick");
    // The scale is 83 / 166 = 0.5, so the bounds lie at 22.5, 45 and 67.5 ms. -67.5 sits on the
    // last one and takes the worse judgement.
    EXPECT_EQ(Ratings::CalculateRating(-67.5, 83), "shit");
    EXPECT_EQ(Ratings::CalculateRating(84, 83), "shit");  // past the 83 ms window

    // Without a custom zone the song clock's scale applies: 20 frames widen to 333/166.
    Conductor::timeScale = 333.0 / 166;
    // The scale is about 2.006, which moves the bounds to roughly 90.3, 180.5 and 270.8 ms. So 89
    // is still "sick", -180 "good", -200 "bad" and 300 "shit".
    EXPECT_EQ(Ratings::CalculateRating(89), "sick");
    EXPECT_EQ(Ratings::CalculateRating(-180), "good");
    EXPECT_EQ(Ratings::CalculateRating(-200), "bad");
    EXPECT_EQ(Ratings::CalculateRating(300), "shit");
    // Score points always judge under the standard windows.
    EXPECT_EQ(ConvertScore::convertScore(89), 200);
}

TEST_F(RatingsTest, ScorePointsPerJudgement)
{
    struct
    {
        double ms;
        int points;
    } cases[] = {{0, 350}, {-44, 350}, {50, 200}, {-60, 200}, {100, 0}, {-100, 0}, {150, -300}, {-150, -300},
                 {170, -300}};
    // The four judgements are worth 350, 200, 0 and -300 points; 170 ms, beyond the 166 ms window,
    // costs the same 300 as 150 ms.
    for (auto& c : cases) EXPECT_EQ(ConvertScore::convertScore(c.ms), c.points) << "offset " << c.ms;
}

TEST_F(RatingsTest, SavedBotPlayJudgesSickUnlessAReplayPlaysBack)
{
    // This is the saved setting, not PlayStateChangeables::botPlay. An offset of 150 would be
    // "shit" without it.
    FlxG::save.data.set("botplay", true);
    EXPECT_EQ(Ratings::CalculateRating(150), "sick");
    EXPECT_EQ(Ratings::CalculateRating(150, 83), "sick");
    EXPECT_EQ(ConvertScore::convertScore(150), 350);
    // A replay has to be judged by its recorded offsets, so loadRep switches the bot play rule
    // off.
    PlayState::loadRep = true;
    EXPECT_EQ(Ratings::CalculateRating(150), "shit");
    EXPECT_EQ(ConvertScore::convertScore(150), -300);
}

TEST_F(RatingsTest, ClearTagsFromTheCounters)
{
    struct
    {
        int misses, goods, bads, shits;
        const char* tag;
    } cases[] = {
        {0, 0, 0, 0, "(MFC)"},  {0, 1, 0, 0, "(GFC)"},  {0, 5, 1, 0, "(FC)"},     {0, 0, 0, 1, "(FC)"},
        {1, 0, 0, 0, "(SDCB)"}, {9, 3, 3, 3, "(SDCB)"}, {10, 0, 0, 0, "(Clear)"},
    };
    // Without misses, the worst judgement decides: none but "sick" gives MFC, a "good" GFC, a
    // "bad" or "shit" FC. One to nine misses give SDCB whatever the other counters hold, and ten
    // give Clear. Accuracy 75 keeps the letter at B throughout.
    for (auto& c : cases) {
        PlayState::misses = c.misses;
        PlayState::goods = c.goods;
        PlayState::bads = c.bads;
        PlayState::shits = c.shits;
        EXPECT_EQ(Ratings::GenerateLetterRank(75), std::string(c.tag) + " B") << c.tag;
    }
}

TEST_F(RatingsTest, LetterRanksAtTheirThresholds)
{
    // Each threshold belongs to the better rank: 99.9935 earns AAAAA, while 99.9934 drops to the
    // next row. Anything below 60 is D, negative values included.
    struct
    {
        double accuracy;
        const char* letter;
    } cases[] = {
        {100, " AAAAA"},    {99.9935, " AAAAA"}, {99.9934, " AAAA:"}, {99.98, " AAAA:"}, {99.97, " AAAA."},
        {99.955, " AAAA"},  {99.9, " AAA:"},     {99.8, " AAA."},     {99.7, " AAA"},    {99.69, " AA:"},
        {99, " AA:"},       {96.5, " AA."},      {93, " AA"},         {90, " A:"},       {85, " A."},
        {80, " A"},         {70, " B"},          {60, " C"},          {59.999, " D"},    {-3, " D"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Ratings::GenerateLetterRank(c.accuracy), std::string("(MFC)") + c.letter) << c.accuracy;
    // Not a number meets no row: the tag stands alone.
    EXPECT_EQ(Ratings::GenerateLetterRank(kNaN), "(MFC)");
}

TEST_F(RatingsTest, NoAccuracyAndBotPlayReplaceTheRank)
{
    PlayState::misses = 4;
    EXPECT_EQ(Ratings::GenerateLetterRank(0), "N/A");
    FlxG::save.data.set("botplay", true);
    EXPECT_EQ(Ratings::GenerateLetterRank(100), "BotPlay");
    // Zero accuracy is decided before bot play, so it still gives "N/A".
    EXPECT_EQ(Ratings::GenerateLetterRank(0), "N/A");
    PlayState::loadRep = true;
    EXPECT_EQ(Ratings::GenerateLetterRank(100), "(SDCB) AAAAA");
}

TEST_F(RatingsTest, ScoreLine)
{
    FlxG::save.data.set("npsDisplay", true);
    FlxG::save.data.set("accuracyDisplay", true);
    EXPECT_EQ(Ratings::CalculateRanking(35000, 35000, 7, 12, 100),
              "NPS: 7 (Max 12) | Score:35000 | Combo Breaks:0 | Accuracy:100 % | (MFC) AAAAA");

    // The misses show up twice, as combo breaks and as the SDCB tag from GenerateLetterRank.
    // Accuracy 95.456 is rounded to 95.46 for display.
    PlayState::misses = 2;
    EXPECT_EQ(Ratings::CalculateRanking(900, 900, 0, 3, 95.456),
              "NPS: 0 (Max 3) | Score:900 | Combo Breaks:2 | Accuracy:95.46 % | (SDCB) AA");

    // Another window shows the standard-window score beside the real one.
    Conductor::safeFrames = 5;
    FlxG::save.data.set("npsDisplay", false);
    FlxG::save.data.set("accuracyDisplay", false);
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1400, 7, 12, 88), "Score:1200 (1400)");

    // The run's bot play hides the score part; with the NPS display only that stays.
    PlayStateChangeables::botPlay = true;
    // The score line follows PlayStateChangeables::botPlay, unlike the letter rank, which follows
    // the saved setting.
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1400, 7, 12, 88), "");
    FlxG::save.data.set("npsDisplay", true);
    // The separator stands only between parts, so none trails when the NPS part is alone.
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1400, 7, 12, 88), "NPS: 7 (Max 12)");
    PlayState::loadRep = true;
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1400, 7, 12, 88), "NPS: 7 (Max 12) | Score:1200 (1400)");
}

TEST_F(RatingsTest, TruncateFloatRoundsHalfUp)
{
    // Halves go up towards positive infinity, not away from zero: -0.375 is scaled to -37.5 and
    // becomes -37, thus -0.37, where std::round would give -38. 0.375 and 0.125 have exact binary
    // forms, so these are true ties.
    struct
    {
        double value;
        int precision;
        double expected;
    } cases[] = {{0.375, 2, 0.38}, {-0.375, 2, -0.37}, {0.125, 2, 0.13}, {12.5, 0, 13},
                 {-2.5, 0, -2},    {2.5, 0, 3},       {95.456, 2, 95.46}, {100, 2, 100}};
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(c.value, c.precision), c.expected) << c.value;
}

TEST_F(RatingsTest, Wife3WeighsEarlyAndLateAlike)
{
    // At ts = 1 the weight is 1 up to 5 ms, crosses zero at 65 ms, then falls in a straight line
    // to -5.5 at 180 ms and stays there. Halfway, at 122.5 ms, that gives 57.5 * -5.5 / 115 =
    // -2.75.
    struct
    {
        double ms;
        double weight;
    } cases[] = {{0, 1}, {3, 1}, {5, 1}, {122.5, -2.75}, {180, -5.5}, {200, -5.5}, {1000, -5.5}};
    for (auto& c : cases) {
        EXPECT_NEAR(EtternaFunctions::wife3(c.ms, 1), c.weight, 1e-12) << c.ms;
        EXPECT_NEAR(EtternaFunctions::wife3(-c.ms, 1), c.weight, 1e-12) << -c.ms;
    }
    // A late "shit" no longer weighs like a perfect hit.
    EXPECT_NEAR(EtternaFunctions::wife3(-100, 1), 35 * -5.5 / 115, 1e-12);
    EXPECT_LT(EtternaFunctions::wife3(150, 1), 0);
    // The erf shoulder, and the curve scaled by ts = 0.5.
    EXPECT_NEAR(EtternaFunctions::wife3(30, 1), std::erf(35 / 22.7), 2e-7);
    // The zero crossing scales by a power of ts and moves from 65 to about 38.65 ms, while the
    // ends of the curve scale directly: 5 becomes 2.5 and 180 becomes 90. An offset of 60 then
    // weighs about -2.29.
    const double zero = 65 * std::pow(0.5, 0.75);
    EXPECT_NEAR(EtternaFunctions::wife3(2.5, 0.5), 1, 1e-12);
    EXPECT_NEAR(EtternaFunctions::wife3(60, 0.5), (60 - zero) * -5.5 / (90 - zero), 1e-12);
    EXPECT_EQ(EtternaFunctions::wife3(kNaN, 1), -5.5);
}

TEST_F(RatingsTest, ErfApproximation)
{
    // 1.5419 is close to 35 / 22.7, the argument wife3 uses for an offset of 30 ms.
    for (double x : {0.0, 0.1, 0.5, 1.0, 1.5419, 2.0, 3.5, -0.7, -2.2})
        EXPECT_NEAR(EtternaFunctions::erf(x), std::erf(x), 1.5e-7) << x;
    // Mirrored arguments must agree exactly, not just within the tolerance.
    EXPECT_EQ(EtternaFunctions::erf(-1.25), -EtternaFunctions::erf(1.25));
}

TEST_F(RatingsTest, ChartCountsByLaneElement)
{
    PlayState::SONG = Json::parse(R"({"notes":[
        {"sectionNotes":[[0,0,0],[100,3,0],[200,-1,0]]},
        {"sectionNotes":[[300,0,50,"sanity"],[400,5,0],[500],["x"]]},
        {"lengthInSteps":16}]})");
    // The second element decides: 0, -1 and 0 make the three notes, 3 and 5 the two holds. Entries
    // without a second element, and the section without sectionNotes, add to neither count.
    EXPECT_EQ(EtternaFunctions::getNotes(), 3);
    // Three notes at the top value of 350 points each.
    EXPECT_EQ(EtternaFunctions::getMapMaxScore(), 1050);
    // Capturing starts here so that the two calls above can't add lines to the count.
    TraceCapture traces;
    EXPECT_EQ(EtternaFunctions::getHolds(), 2);
    // Every section, then each of its entries, is traced: 3 sections and 7 entries.
    EXPECT_EQ(traces.lines.size(), 10u);
    EXPECT_EQ(traces.lines[1], "[0,0,0]");
}

}  // namespace
