#include <gtest/gtest.h>

#include <cmath>

#include "charts/DiffCalc.h"
#include "util/Json.h"

namespace {

// A chart of `sections` sections of 16 steps at 150 bpm (100 ms steps), with a player note on
// every `every`-th step cycling through the lanes, and an opponent note on every step.
Dynamic makeChart(int sections, int every)
{
    Dynamic notes = Dynamic::array();
    for (int s = 0; s < sections; ++s) {
        Dynamic section = Dynamic::record();
        Dynamic entries = Dynamic::array();
        for (int step = 0; step < 16; ++step) {
            double t = (s * 16 + step) * 100.0;
            if (step % every == 0) entries.push(Json::parse("[" + std::to_string(t) + "," + std::to_string(step % 4) + ",0]"));
            entries.push(Json::parse("[" + std::to_string(t) + "," + std::to_string(4 + step % 4) + ",0]"));
        }
        section.set("sectionNotes", entries);
        section.set("lengthInSteps", 16);
        section.set("mustHitSection", true);
        notes.push(section);
    }
    Dynamic song = Dynamic::record();
    song.set("notes", notes);
    return song;
}

TEST(DiffCalcTest, Helpers)
{
    std::vector<double> a{3, 6, 9};
    EXPECT_EQ(DiffCalc::smoothBrain(a, 0), (std::vector<double>{1, 3, 6}));
    std::vector<double> b{2, 4};
    EXPECT_EQ(DiffCalc::smoothBrainTwo(b), (std::vector<double>{1, 3}));
    std::vector<double> c{3, 6};
    EXPECT_EQ(DiffCalc::smoothBrain(c, 3), (std::vector<double>{3, 4}));

    std::vector<SmallNote> finger{{0, 0}, {500, 0}, {1000, 0}};
    EXPECT_DOUBLE_EQ(DiffCalc::fingieCalc(finger, {0, 500, 1000, 1500}), 2.75);
    EXPECT_EQ(DiffCalc::fingieCalc({}, {0, 500}), 0);
    EXPECT_EQ(DiffCalc::fingieCalc(finger, {1, 2, 3}), 0);
    EXPECT_EQ(DiffCalc::findStupid(7, {1, 2, 3}), -1);
    EXPECT_EQ(DiffCalc::findStupid(2, {1, 2, 2}), 1);

    EXPECT_DOUBLE_EQ(DiffCalc::calcuate(5, {10, 2, 5}, {1, 3, 2}), std::pow(0.5, 1.2) + 3 + 2);
}

TEST(DiffCalcTest, ChiselBisectsFourteenTimes)
{
    std::vector<double> d{10}, w{1}, none;
    EXPECT_EQ(DiffCalc::chisel(2, d, none, w, none, 1), 100);
    EXPECT_EQ(DiffCalc::chisel(0, d, none, w, none, 1), 100.0 / 16384);
    // The smallest skill at which the weighted share reaches the goal, to 0.01.
    std::vector<double> d2{10, 30}, w2{1, 1};
    double r = DiffCalc::chisel(0.5, d2, none, w2, none, 2);
    EXPECT_GE(DiffCalc::calcuate(r, d2, w2) / 2, 0.5);
    EXPECT_LT(DiffCalc::calcuate(r - 0.01, d2, w2) / 2, 0.5);
}

TEST(DiffCalcTest, RatesThePlayersNotesOnly)
{
    Dynamic sparse = makeChart(8, 4);
    Dynamic dense = makeChart(8, 1);
    double sparseRating = DiffCalc::CalculateDiff(sparse);
    const size_t segments = DiffCalc::lastDiffHandOne.size();
    double denseRating = DiffCalc::CalculateDiff(dense);

    for (double r : {sparseRating, denseRating}) {
        EXPECT_GT(r, 0);
        EXPECT_LE(r, 100);
        EXPECT_DOUBLE_EQ(r, std::round(r * 100) / 100);
    }
    EXPECT_GT(denseRating, sparseRating);

    // Times are made relative and doubled: the last player note, at 12.4 s, counts as 24.8 s,
    // which makes 49 half-second segments.
    EXPECT_EQ(segments, 49u);
    EXPECT_EQ(DiffCalc::lastDiffHandOne.size(), DiffCalc::lastDiffHandTwo.size());

    // Turning the camera to the other side swaps whose notes are rated.
    Dynamic swapped = makeChart(8, 4);
    for (const Dynamic& section : swapped["notes"].elements()) {
        Dynamic s = section;
        s.set("mustHitSection", false);
    }
    EXPECT_DOUBLE_EQ(DiffCalc::CalculateDiff(swapped), denseRating);

    // A higher target accuracy needs at least as much skill; the cap is 0.965.
    EXPECT_GE(DiffCalc::CalculateDiff(dense, 0.99), denseRating);
    EXPECT_EQ(DiffCalc::CalculateDiff(dense, 0.99), DiffCalc::CalculateDiff(dense, 0.965));

    // A damaged note time does not size the tables by itself.
    Dynamic far = makeChart(1, 1);
    Dynamic section = far["notes"][0];
    Dynamic entries = section["sectionNotes"];
    entries.push(Json::parse("[1e300, 0, 0]"));
    double farRating = DiffCalc::CalculateDiff(far);
    EXPECT_GE(farRating, 0);
    EXPECT_LE(farRating, 100);
    EXPECT_LE(DiffCalc::lastDiffHandOne.size(), 200000u);

    EXPECT_EQ(DiffCalc::CalculateDiff(Json::parse(R"({"notes": []})")), 0);
    EXPECT_TRUE(DiffCalc::lastDiffHandOne.empty());
}

}  // namespace
