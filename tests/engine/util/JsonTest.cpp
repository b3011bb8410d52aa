/*
 * Checks JSON writing and parsing, separately and as a pair. A sample document is written in three
 * layouts and compared with exact text, then parsed back and compared as a value. Tables of small
 * cases cover number kinds, the two ways of writing floats and the position named in errors. The
 * other tests deal with repeated names, escapes, deep nesting and a leading byte order mark.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/Json.h"

using Json::Layout;

namespace {

// Builds a fresh document with the shapes on which layouts differ: nested arrays, an empty array
// and an empty record, plus a quoted string, a null and a float with a whole value.
Dynamic sample()
{
    Dynamic ana = Dynamic::record();
    ana.set("anaArray", Dynamic::array());
    Dynamic notes = Dynamic::array();
    Dynamic note = Dynamic::array();
    note.push(1200.5);
    note.push(-1);
    notes.push(note);
    Dynamic r = Dynamic::record();
    r.set("sm", false);
    r.set("songNotes", notes);
    r.set("ana", ana);
    r.set("empty", Dynamic::record());
    r.set("speed", 2.0);
    r.set("name", "A \"b\"");
    r.set("none", nullptr);
    return r;
}

}  // namespace

TEST(Json, WriterLayouts)
{
    struct Case
    {
        Layout layout;
        const char* text;
    };
    const Case cases[] = {
        {Layout::Compact,
         R"({"sm":false,"songNotes":[[1200.5,-1]],"ana":{"anaArray":[]},"empty":{},"speed":2,"name":"A \"b\"","none":null})"},
        {Layout::Lines, "{\n\"sm\": false,\n\"songNotes\": [\n[\n1200.5,\n-1\n]\n],\n\"ana\": {\n\"anaArray\": []\n},\n"
                        "\"empty\": {},\n\"speed\": 2,\n\"name\": \"A \\\"b\\\"\",\n\"none\": null\n}"},
        {Layout::Indented, "{\n \"sm\": false,\n \"songNotes\": [\n  [\n   1200.5,\n   -1\n  ]\n ],\n \"ana\": {\n"
                           "  \"anaArray\": []\n },\n \"empty\": {},\n \"speed\": 2,\n \"name\": \"A \\\"b\\\"\",\n"
                           " \"none\": null\n}"},
    };
    // Empty containers stay on one line in each layout, and Indented adds one space per level.
    for (auto& c : cases) EXPECT_EQ(Json::stringify(sample(), c.layout), c.text);
    EXPECT_EQ(Json::stringify(Dynamic::array(), Layout::Lines), "[]");
    EXPECT_EQ(Json::stringify(Dynamic(7), Layout::Indented), "7");
}

TEST(Json, EveryLayoutReadsBackTheSameDocument)
{
    Dynamic doc = sample();
    for (Layout l : {Layout::Compact, Layout::Lines, Layout::Indented}) {
        // RoundTrip is needed here: the default form writes the float speed as 2, which would read
        // back as an Int and compare unequal.
        Dynamic back = Json::parse(Json::stringify(doc, l, Json::FloatForm::RoundTrip));
        EXPECT_EQ(back, doc) << Json::stringify(doc, l);
    }
}

TEST(Json, NumberKinds)
{
    struct Case
    {
        const char* text;
        Dynamic::Type type;
        double value;
    };
    // The kind follows spelling and range. A plain integer within 32 bits is an Int, and
    // 2147483648, one too far, becomes a Float. A decimal point or an exponent makes a Float even
    // of a whole value such as 1e3.
    const Case cases[] = {
        {"0", Dynamic::Type::Int, 0},
        {"-0", Dynamic::Type::Int, 0},
        {"2147483647", Dynamic::Type::Int, 2147483647.0},
        {"-2147483648", Dynamic::Type::Int, -2147483648.0},
        {"2147483648", Dynamic::Type::Float, 2147483648.0},
        {"99999999999999999999", Dynamic::Type::Float, 1e20},
        {"2.0", Dynamic::Type::Float, 2.0},
        {"1e3", Dynamic::Type::Float, 1000.0},
        {"1E3", Dynamic::Type::Float, 1000.0},
        {"-0.25", Dynamic::Type::Float, -0.25},
        {"1.5e-3", Dynamic::Type::Float, 0.0015},
    };
    for (auto& c : cases) {
        Dynamic v = Json::parse(c.text);
        EXPECT_EQ(v.type(), c.type) << c.text;
        EXPECT_DOUBLE_EQ(v.asFloat(), c.value) << c.text;
    }
    // A number too large for a double gives infinity, not an error.
    EXPECT_TRUE(std::isinf(Json::parse("1e999").asFloat()));
}

TEST(Json, FloatFormsOnWrite)
{
    struct Case
    {
        double v;
        const char* text;
        const char* roundTrip;
    };
    // The default form keeps 15 significant digits, so 1/3 loses its sixteenth. RoundTrip keeps
    // enough to restore the value and adds ".0" to whole numbers; 1e+20 needs none, as its
    // exponent already marks a Float. JSON has no NaN or infinity, so these become null.
    const Case cases[] = {
        {2.0, "2", "2.0"},
        {0.1, "0.1", "0.1"},
        {-1.5, "-1.5", "-1.5"},
        {1.0 / 3.0, "0.333333333333333", "0.3333333333333333"},
        {1e20, "1e+20", "1e+20"},
        {123456789012.0, "123456789012", "123456789012.0"},
        {std::nan(""), "null", "null"},
        {std::numeric_limits<double>::infinity(), "null", "null"},
        {-std::numeric_limits<double>::infinity(), "null", "null"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Json::stringify(Dynamic(c.v)), c.text);
        EXPECT_EQ(Json::stringify(Dynamic(c.v), Layout::Compact, Json::FloatForm::RoundTrip), c.roundTrip);
    }
    Dynamic back = Json::parse(Json::stringify(Dynamic(2.0), Layout::Compact, Json::FloatForm::RoundTrip));
    EXPECT_TRUE(back.isFloat());
}

TEST(Json, MemberOrderAndRepeatedNames)
{
    Dynamic r = Json::parse(R"({"z":1,"a":2,"m":{"y":0,"b":0},"z":3})");
    // The repeated "z" keeps its first position but takes its last value, 3.
    EXPECT_EQ(r.keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(r["z"].asInt(), 3);
    EXPECT_EQ(r["m"].keys(), (std::vector<std::string>{"y", "b"}));
    EXPECT_EQ(Json::stringify(r), R"({"z":3,"a":2,"m":{"y":0,"b":0}})");
}

TEST(Json, Escaping)
{
    std::string raw = "q\" b\\ n\n r\r t\t \x01\x1f/ é";
    std::string text = Json::stringify(Dynamic(raw));
    EXPECT_EQ(text, "\"q\\\" b\\\\ n\\n r\\r t\\t \\u0001\\u001F/ é\"");
    EXPECT_EQ(Json::parse(text).asString(), raw);

    EXPECT_EQ(Json::parse(R"("\u00e9\/\b\f")").asString(), "é/\b\f");
    // The two halves of a surrogate pair join into one character, U+1F600, stored as four UTF-8
    // bytes.
    EXPECT_EQ(Json::parse(R"("\ud83d\ude00")").asString(), "\xF0\x9F\x98\x80");
    // Half a pair turns into U+FFFD, and the text after it is kept.
    EXPECT_EQ(Json::parse(R"("\ud83d x")").asString(), "\xEF\xBF\xBD x");  // lone surrogate
}

TEST(Json, ErrorsNameLineAndColumn)
{
    struct Case
    {
        const char* text;
        const char* fragment;
    };
    // Lines and columns count from 1. In "[1, 2,,]" the second comma is the seventh character. A
    // bad word is reported where it starts, and an unterminated string at its opening quote.
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\n\"a\": 1,\n\"b\" 2}", "line 3, column 5: unexpected character '2', expected ':'"},
        {"[1, 2,,]", "line 1, column 7"},
        {"{\"a\": tru}", "line 1, column 7"},
        {"\"abc", "line 1, column 1: unterminated string"},
        {"{} x", "line 1, column 4: unexpected character 'x' after the end"},
        {"[01]", "line 1, column 3"},
        {"[1.]", "line 1, column 4"},
        {"\"\\x\"", "unknown escape \\x"},
        {"{\"a\":1", "unexpected end of text"},
        {"{'a':1}", "expected a member name in quotes"},
    };
    for (auto& c : cases) {
        try {
            Json::parse(c.text);
            // Does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(Json, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep(100000, '[');
    // Refusal has to arrive as a JsonError before the nesting can use up the call stack; 500
    // levels must still parse.
    EXPECT_THROW(Json::parse(deep), JsonError);
    std::string ok = std::string(500, '[') + std::string(500, ']');
    EXPECT_NO_THROW(Json::parse(ok));
}

TEST(Json, WhiteSpaceAndByteOrderMark)
{
    Dynamic v = Json::parse("\xEF\xBB\xBF \r\n\t{ \"a\" : [ 1 , true , null ] }\n");
    EXPECT_EQ(Json::stringify(v), R"({"a":[1,true,null]})");
}
