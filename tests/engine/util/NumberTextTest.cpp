/*
 * Checks the text made from values of different kinds, and the number that remains once a float
 * has been written and read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/NumberText.h"

TEST(NumberText, OneRuleForEveryValue)
{
    struct Case
    {
        Dynamic v;
        const char* text;
    };
    Dynamic arr = Dynamic::array();
    arr.push(1);
    arr.push(2.5);
    arr.push("x");
    // Floats keep 15 significant digits: 0.1 + 0.2 is stored as 0.30000000000000004 and prints as
    // 0.3. Unlike in JSON, NaN and the infinities have names. A string is bare on its own but
    // quoted inside an array.
    const Case cases[] = {
        {Dynamic(2.0), "2"},
        {Dynamic(0.1), "0.1"},
        {Dynamic(1.0 / 3.0), "0.333333333333333"},
        {Dynamic(96.5), "96.5"},
        {Dynamic(1e21), "1e+21"},
        {Dynamic(1614000000000.0), "1614000000000"},
        {Dynamic(0.1 + 0.2), "0.3"},
        {Dynamic(-7), "-7"},
        {Dynamic(std::nan("")), "NaN"},
        {Dynamic(std::numeric_limits<double>::infinity()), "Infinity"},
        {Dynamic(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {Dynamic(), "null"},
        {Dynamic(true), "true"},
        {Dynamic(false), "false"},
        {Dynamic("text"), "text"},
        {arr, R"([1,2.5,"x"])"},
    };
    for (auto& c : cases) EXPECT_EQ(NumberText::fromDynamic(c.v), c.text);
    // Beyond the 32-bit range, so the parameter must be wider.
    EXPECT_EQ(NumberText::fromInt(-9000000000LL), "-9000000000");
    // What a file keeps of a value: 0.1 + 0.2 reads back as 0.3, a value of 15 digits as itself.
    EXPECT_EQ(NumberText::asWritten(0.1 + 0.2), 0.3);
    EXPECT_EQ(NumberText::asWritten(7.25), 7.25);
    EXPECT_EQ(NumberText::asWritten(1.0 / 3.0), 0.333333333333333);
}
