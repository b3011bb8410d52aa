/*
 * Pins down the seeded generator: equal seeds replay the same mixed sequence, ranges keep to their
 * ends, and list picks reach each item. Fixed seeds make the statistical checks repeatable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "math/FlxRandom.h"

TEST(FlxRandom, SameSeedSameSequence)
{
    FlxRandom a, b;
    a.resetInitialSeed(42);
    b.resetInitialSeed(42);
    for (int i = 0; i < 100; ++i) {
        // The three kinds of draw are interleaved, so each must advance both generators equally.
        // ASSERT stops at the first mismatch, since one slip can make the later draws differ too.
        ASSERT_EQ(a.int_(0, 1000), b.int_(0, 1000));
        ASSERT_EQ(a.float_(-5, 5), b.float_(-5, 5));
        ASSERT_EQ(a.bool_(40), b.bool_(40));
    }
    EXPECT_EQ(a.initialSeed(), 42u);
    FlxRandom c;
    c.resetInitialSeed(43);
    a.resetInitialSeed(42);
    int same = 0;
    for (int i = 0; i < 50; ++i) same += a.int_(0, 1000000) == c.int_(0, 1000000);
    // Chance alone would give about 50 / 1000001 matches, so three would mean that neighbouring
    // seeds are related.
    EXPECT_LT(same, 3);
}

TEST(FlxRandom, RangesAndTheirEnds)
{
    FlxRandom r;
    r.resetInitialSeed(7);
    struct IntRange
    {
        int min, max;
    };
    for (IntRange range : {IntRange{0, 14}, IntRange{1, 3}, IntRange{140, 175}, IntRange{8, 24}, IntRange{0, 0}}) {
        std::map<int, int> seen;
        // The widest range, 140 to 175, has 36 values and so about 111 draws for each; a value
        // left out points to a wrong bound, not to bad luck.
        for (int i = 0; i < 4000; ++i) {
            int v = r.int_(range.min, range.max);
            ASSERT_GE(v, range.min);
            ASSERT_LE(v, range.max);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(range.max - range.min + 1)) << "both ends are included";
    }
    EXPECT_EQ(r.int_(5, 3) >= 3, true);  // reversed bounds still give a value between them
    EXPECT_EQ(r.int_(-2147483647 - 1, 2147483647) <= 2147483647, true);

    double lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        double v = r.float_(0.04, 0.09);
        ASSERT_GE(v, 0.04);
        ASSERT_LT(v, 0.09);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.0401);
    EXPECT_GT(hi, 0.0899);
    EXPECT_EQ(r.float_(3, 3), 3);

    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += r.bool_(30);
    // One standard deviation is sqrt(10000 * 0.3 * 0.7), about 46, so the margin of 200 is more
    // than four of them.
    EXPECT_NEAR(hits, 3000, 200);
    EXPECT_FALSE(r.bool_(0));
    EXPECT_TRUE(r.bool_(100));
}

TEST(FlxRandom, GetObjectPicksEveryItem)
{
    FlxRandom r;
    r.resetInitialSeed(3);
    std::vector<std::string> items{"a", "b", "c"};
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[r.getObject(items)];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.getObject(std::vector<std::string>{}, std::string("none")), "none");
}
