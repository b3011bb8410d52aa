/*
 * Checks a dynamically typed value: records that keep insertion order and share storage between
 * copies, lenient numeric reads, versions that notice nested changes, and key lookup after a
 * removal.
 */
#include <gtest/gtest.h>

#include "util/Dynamic.h"

TEST(Dynamic, RecordKeepsOrderAndSharesByReference)
{
    Dynamic r = Dynamic::record();
    r.set("b", 1);
    r.set("a", 2.5);
    // Setting an existing key replaces its value but keeps its place, so "b" stays ahead of "a".
    r.set("b", "x");
    ASSERT_EQ(r.keys(), (std::vector<std::string>{"b", "a"}));
    Dynamic alias = r;
    alias.set("c", true);
    EXPECT_TRUE(r.has("c"));
    Dynamic deep = r.clone();
    deep.set("d", 0);
    EXPECT_FALSE(r.has("d"));
    EXPECT_TRUE(r.get("missing").isNull());
}

TEST(Dynamic, LooseReadsAndNumberKinds)
{
    EXPECT_EQ(Dynamic(3.9).asInt(), 3);
    EXPECT_EQ(Dynamic(-3.9).asInt(), -3);
    EXPECT_DOUBLE_EQ(Dynamic(2).asFloat(), 2.0);
    EXPECT_EQ(Dynamic("s").asInt(7), 7);
    EXPECT_NE(Dynamic(2), Dynamic(2.0));
    EXPECT_TRUE(Dynamic::number(2.0).isInt());
    EXPECT_TRUE(Dynamic::number(2.5).isFloat());
    // Whole, but above 2147483647, so it cannot become an Int.
    EXPECT_TRUE(Dynamic::number(3e9).isFloat());
}

TEST(Dynamic, VersionsTrackNestedMutation)
{
    Dynamic root = Dynamic::record();
    Dynamic scores = Dynamic::record();
    root.set("songScores", scores);
    uint64_t before = root.deepVersion();
    scores.set("tutorial", 100);
    EXPECT_GT(root.deepVersion(), before);
}

TEST(Dynamic, LargeRecordIndexStaysConsistent)
{
    Dynamic r = Dynamic::record();
    for (int i = 0; i < 40; ++i) r.set("k" + std::to_string(i), i);
    // Takes out an early key, so the lookup of k39 must survive the removal.
    EXPECT_TRUE(r.remove("k3"));
    EXPECT_EQ(r.get("k39").asInt(), 39);
    EXPECT_FALSE(r.has("k3"));
    r.set("k3", 3);
    EXPECT_EQ(r.keys().back(), "k3");
    EXPECT_EQ(r.size(), 40u);
}
