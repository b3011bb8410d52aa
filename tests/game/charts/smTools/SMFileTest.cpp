/*
 * Feeds step-chart lines to SMFile and checks the header fields, the measures and the traced text.
 * The lines come from a fixture through loadFile, or from a helper that wraps a note block in the
 * usual tag lines. A dance-double chart gets a list of measures, while a dance-single chart leaves
 * that pointer null. Input that ends early must keep what was read up to there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "charts/smTools/SMFile.h"
#include "core/Log.h"

namespace {

// The usual layout around a note block: blank line, "//" kind line, notes tag, kind, description,
// difficulty, meter, radar values.
std::vector<std::string> chart(std::vector<std::string> header, const std::string& kind,
                               std::vector<std::string> block)
{
    std::vector<std::string> lines = std::move(header);
    // The blank line matters: the header stops before the line that precedes the "//" line, so
    // without it the last header tag would be lost.
    for (const std::string& l : {std::string(""), std::string("//--- ") + kind, std::string("#NOTES:"),
                                 "     " + kind + ":", std::string("     :"), std::string("     Hard:"),
                                 std::string("     5:"), std::string("     0,0,0,0,0:")})
        lines.push_back(l);
    lines.insert(lines.end(), block.begin(), block.end());
    return lines;
}

TEST(SMFileTest, ReadsHeaderAndDoubleMeasuresFromAFile)
{
    TraceCapture traces;
    auto sm = SMFile::loadFile(std::string(BW_FIXTURES_DIR) + "/sm/tiny-double.sm");
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->header->TITLE, "Tiny Tune");
    EXPECT_EQ(sm->header->SUBTITLE, "");
    EXPECT_EQ(sm->header->ARTIST, "Nobody");
    EXPECT_EQ(sm->header->MUSIC, "tiny.ogg");
    EXPECT_EQ(sm->header->OFFSET, "-0.012");
    EXPECT_EQ(sm->header->BPMS, "0.000=150.000");
    // The seven tag lines (not the blank line before the "//" line) and the empty end of the split.
    EXPECT_EQ(sm->header->_header.size(), 8u);
    ASSERT_TRUE(sm->measures);
    ASSERT_EQ(sm->measures->size(), 2u);
    // Four rows give five entries, because splitting the measure leaves an empty string at its
    // end.
    EXPECT_EQ((*sm->measures)[0]._measure,
              (std::vector<std::string>{"10000000", "01000000", "00100000", "00010000", ""}));
    EXPECT_EQ((*sm->measures)[1]._measure[3], "00000001");
    // Comparing the whole list fixes the order of the traces and also shows that nothing else was
    // traced.
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"this is dance double", "     0.1,0.2,0.3,0.4,0.5:",
                                                      "2 Measures"}));

    EXPECT_THROW(SMFile::loadFile("no/such/file.sm"), std::runtime_error);
    EXPECT_THROW(SMFile::loadFile(std::string(BW_FIXTURES_DIR) + "/sm"), std::runtime_error);  // a folder
}

TEST(SMFileTest, HeaderLines)
{
    // One header takes the lines in turn and keeps its fields between them; the last check relies
    // on TITLE still holding "A".
    SMHeader h({});
    struct
    {
        const char* line;
        std::string SMHeader::*field;
        const char* value;
    } cases[] = {
        {"#BPMS:0.000=150.000;", &SMHeader::BPMS, "0.000=150.000"},
        {"#TITLE:A: B;", &SMHeader::TITLE, "A"},
        {"#OFFSET:-0.012;", &SMHeader::OFFSET, "-0.012"},
        {"#ARTIST:Some One", &SMHeader::ARTIST, "Some One"},
        {"#CDTITLE;", &SMHeader::CDTITLE, ""},
    };
    for (auto& c : cases) {
        // A value ends at the next ":" or ";", or at the end of the line: "#TITLE:A: B;" gives
        // "A", and "#ARTIST:Some One" keeps its last letter.
        h.readHeaderLine(c.line);
        EXPECT_EQ(h.*c.field, c.value) << c.line;
    }
    // Unknown names and lines without "#" change nothing.
    h.readHeaderLine("#STOPS:;");
    h.readHeaderLine("TITLE:Nope;");
    EXPECT_EQ(h.TITLE, "A");
}

TEST(SMFileTest, HeaderEndsBeforeTheLineBeforeTheFirstCommentLine)
{
    SMFile sm({"#ARTIST:x;", "#GENRE:g;", "#CREDIT:c;", "#MUSIC:m.ogg;", "#TITLE:late;", "//--- dance-single",
               "#NOTES:"});
    // The "//" line has index 5, so the header takes indexes 0 to 3 and the title at index 4 is
    // dropped. The fifth entry is the empty end of the split.
    EXPECT_EQ(sm.header->_header, (std::vector<std::string>{"#ARTIST:x;", "#GENRE:g;", "#CREDIT:c;", "#MUSIC:m.ogg;", ""}));
    EXPECT_EQ(sm.header->MUSIC, "m.ogg");
    EXPECT_EQ(sm.header->TITLE, "");
    EXPECT_FALSE(sm.measures);
}

TEST(SMFileTest, NoteBlocks)
{
    // A single-pad chart leaves no measures.
    EXPECT_FALSE(SMFile(chart({"#TITLE:t;"}, "dance-single", {"0000", ";"})).measures);

    {
        TraceCapture traces;
        SMFile empty(chart({"#TITLE:t;"}, "dance-double", {";"}));
        // A list that is present but empty is a different result from the null pointer of a
        // single-pad chart.
        ASSERT_TRUE(empty.measures);
        EXPECT_TRUE(empty.measures->empty());
        EXPECT_TRUE(traces.contains("0 Measures"));
    }

    // Separators compare whole: a "," with a "\r" or a comment is a note line.
    SMFile crlf(chart({"#TITLE:t;"}, "dance-double", {"10000000", ",\r", "01000000", ", // 2", "00100000", ";"}));
    ASSERT_TRUE(crlf.measures);
    // Neither ",\r" nor ", // 2" equals ",", so the five lines before ";" stay in one measure, and
    // the empty end makes six entries.
    ASSERT_EQ(crlf.measures->size(), 1u);
    EXPECT_EQ((*crlf.measures)[0]._measure.size(), 6u);
}

TEST(SMFileTest, FilesThatEndEarlyStopAtTheirLastLine)
{
    // No "//" line at all: everything is header.
    SMFile noComment({"#TITLE:t;", "#ARTIST:a;"});
    EXPECT_EQ(noComment.header->ARTIST, "a");
    EXPECT_FALSE(noComment.measures);

    // A note block without its closing ";" keeps the measures read so far.
    SMFile open(chart({"#TITLE:t;"}, "dance-double", {"10000000", ",", "01000000", "00100000"}));
    ASSERT_TRUE(open.measures);
    ASSERT_EQ(open.measures->size(), 2u);
    // The end of the input closes the last measure just as ";" would, with the empty string at its
    // end.
    EXPECT_EQ((*open.measures)[1]._measure, (std::vector<std::string>{"01000000", "00100000", ""}));

    // Cut inside the chart's own header lines.
    SMFile cut({"#TITLE:t;", "", "//--- dance-double", "#NOTES:", "     dance-double:", "     :"});
    // The dance-double kind is enough for the list to exist, even though no note row follows.
    ASSERT_TRUE(cut.measures);
    EXPECT_TRUE(cut.measures->empty());
}

TEST(SMFileTest, EveryPrefixOfAFileReadsWithinTheFile)
{
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/sm/tiny-double.sm");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    TraceCapture quiet;
    for (size_t n = 1; n <= lines.size(); ++n) {
        // Each prefix is copied into a vector of its own, so an index past n falls outside the
        // vector instead of finding the file's next line.
        SMFile sm(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n)));
        ASSERT_TRUE(sm.header);
        if (sm.measures) {
            size_t total = 0;
            for (auto& m : *sm.measures) total += m._measure.size();
            // Each measure holds one empty string beyond its rows, so a four-row measure counts
            // five. Twice the line count leaves room for that and still catches rows that are read
            // over and over.
            EXPECT_LE(total, 2 * n) << n;
        }
    }
}

}  // namespace
