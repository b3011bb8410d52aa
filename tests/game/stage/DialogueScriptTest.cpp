/*
 * Checks the dialogue script parser twice over: first with small hand-written tables, then against
 * the scripts in the content folder. The tables fix how a line is cut into speaker, anim and text,
 * how numbers are read, and which lines count as commands. The content test relies on those same
 * functions, so a parser change that breaks a table case can also surface as failures in real
 * scripts. That test needs the generated content and is skipped without it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CoolUtil.h"
#include "stage/DialogueScript.h"
#include "stage/Portrait.h"

namespace {

TEST(DialogueScriptTest, LinesSplitIntoSpeakerAnimAndText)
{
    // The text starts at a computed position, not at the third colon: speaker length + anim length
    // + 3 characters are dropped. For ":bf:default:Beep!" that is 2 + 7 + 3 = 12, which leaves
    // "Beep!". With "ab:gf:sad:Tears" the drop is 2 + 3 + 3 = 8, so the stray "ab" in front shifts
    // the cut and "d:Tears" remains. Colons inside the text survive for the same reason.
    struct Case
    {
        const char* line;
        std::optional<std::string> speaker, anim;
        std::string text;
    };
    const Case cases[] = {
        {":bf:default:Beep!", "bf", "default", "Beep!"},
        {":vessa:smile:Ratio 3:4, time 1:30.", "vessa", "smile", "Ratio 3:4, time 1:30."},
        {":music:stop", "music", "stop", ""},
        {":music:lastLight:  0.6  ", "music", "lastLight", "0.6"},
        {":bf::empty anim", "bf", "", "empty anim"},
        {"no colon here", std::nullopt, std::nullopt, "colon here"},
        {":solo", "solo", std::nullopt, ""},
        {"ab:gf:sad:Tears", "gf", "sad", "d:Tears"},
        // Positions count characters, not bytes: multi-byte text is never cut inside a letter.
        {":gf:happy:¡Hola, señor!", "gf", "happy", "¡Hola, señor!"},
        {"é:bf:x:ab", "bf", "x", ":ab"},
        {"", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DialogueScript::Line l = DialogueScript::parseLine(c.line);
        EXPECT_EQ(l.speaker, c.speaker);
        EXPECT_EQ(l.anim, c.anim);
        EXPECT_EQ(l.text, c.text);
    }
}

TEST(DialogueScriptTest, NumbersCommandsAndNames)
{
    // The longest leading number counts and the rest is ignored, so "3 s" gives 3. Input without
    // leading digits gives NaN, and so do the words "nan" and "inf", which a plain strtod would
    // accept.
    const std::pair<const char*, double> numbers[] = {{"0.5", 0.5}, {"2", 2}, {"-1.5", -1.5}, {".25", 0.25},
                                                      {"3 s", 3},   {"1e2", 100}, {"+4", 4}};
    for (auto [text, value] : numbers) EXPECT_DOUBLE_EQ(DialogueScript::parseNumber(text), value) << text;
    for (const char* text : {"", "loud", "-", "nan", "inf", "-x", "  "})
        EXPECT_TRUE(std::isnan(DialogueScript::parseNumber(text))) << text;

    // An unknown effect is still a command, so a misspelt one is not shown as speech; "hidden" is
    // the one effect tried here that is not a command.
    EXPECT_TRUE(DialogueScript::isCommand("effect", "fadeIn"));
    EXPECT_TRUE(DialogueScript::isCommand("effect", "noSuchEffect"));
    EXPECT_FALSE(DialogueScript::isCommand("effect", "hidden"));
    EXPECT_TRUE(DialogueScript::isCommand("sound", ""));
    EXPECT_FALSE(DialogueScript::isCommand("bgFades", "light"));
    // Without colons there is no speaker, so the line is no command even though its text begins
    // with "bg".
    EXPECT_FALSE(DialogueScript::isCommand(DialogueScript::parseLine("bg without colons")));

    EXPECT_STREQ(DialogueScript::narrationVoice("bf").sound, "gfText");
    EXPECT_DOUBLE_EQ(DialogueScript::narrationVoice("vessa").volume, 1.0);
    EXPECT_DOUBLE_EQ(DialogueScript::narrationVoice("vessaKnight").volume, 0.9);
    // An unknown narrator gets volume 0, which the content test below uses to find narrators
    // without a voice.
    EXPECT_DOUBLE_EQ(DialogueScript::narrationVoice("someone").volume, 0);

    // Two dots are refused only as a whole path part: "a..b" passes, while "a/../../b" and "x/.."
    // do not. Absolute paths and backslashes are refused too.
    for (const char* ok : {"atelier", "sub/picture", "a..b"}) EXPECT_TRUE(DialogueScript::safeAssetName(ok)) << ok;
    for (const char* bad : {"", "..", "../x", "a/../../b", "/etc/passwd", "a\\b", "x/.."})
        EXPECT_FALSE(DialogueScript::safeAssetName(bad)) << bad;
}

// Every script the game ships, line by line: only the known vocabulary, frames the portrait
// sheets define, assets that exist, and a shown line at the end so no box runs dry.
TEST(DialogueScriptTest, EveryGeneratedScriptUsesTheKnownVocabulary)
{
    namespace fs = std::filesystem;
    const fs::path root = BW_CONTENT_DIR;
    const fs::path data = root / "assets" / "data";
    if (!fs::exists(data / "dialogueList.txt")) GTEST_SKIP() << "no generated content in " << root;

    auto readText = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Dereferences the table unchecked, so it may only be called for an id that has one; the check
    // on speakers below guards the call by short-circuit.
    auto frameKnown = [](const std::string& id, const std::string& frame) {
        for (const auto& [name, prefix] : *Portrait::frameTable(id))
            if (name == frame) return true;
        return false;
    };

    int scripts = 0;
    for (const char* list : {"dialogueList.txt", "dialogueEndList.txt"})
        for (const std::string& id : CoolUtil::coolStringFile(readText(data / list))) {
            if (id.empty()) continue;
            // The std::string makes this a comparison of contents; two const char* would compare
            // addresses.
            const std::string base = list == std::string("dialogueList.txt") ? "dialogue" : "dialogueEnd";
            for (const char* suffix : {"", "JP", "ES"}) {
                const fs::path file = data / id / (base + suffix + ".txt");
                SCOPED_TRACE(file.string());
                ASSERT_TRUE(fs::exists(file));
                ++scripts;
                std::vector<std::string> lines = CoolUtil::coolStringFile(readText(file));
                // Overwritten by each non-empty line, so after the loop it tells about the last
                // one. A script with no lines at all leaves it false and fails.
                bool lastShown = false;
                for (const std::string& raw : lines) {
                    if (raw.empty()) continue;
                    SCOPED_TRACE(raw);
                    DialogueScript::Line l = DialogueScript::parseLine(raw);
                    // Must be an ASSERT: both optionals are dereferenced right after.
                    ASSERT_TRUE(l.speaker && l.anim);
                    const std::string& s = *l.speaker;
                    const std::string& a = *l.anim;
                    EXPECT_TRUE(DialogueScript::isKnownSpeaker(s));
                    const bool speaker = s == "bf" || s == "gf" || s == "vessa" || s == "bgFades";
                    const bool track = s == "music" && a != "fadeIn" && a != "fadeOut" && a != "stop";
                    // The effects excluded here may stand without a number; the others must give a
                    // duration in their text.
                    const bool timed = s == "effect" && a != "hidden" && a != "flip" && a != "rightSide" &&
                                       a != "toLeft" && a != "toRight";
                    // These checks read as "if the first part holds, the second must": !a || b
                    // passes for lines the rule does not concern.
                    EXPECT_TRUE(!speaker || frameKnown(s, a));
                    EXPECT_TRUE(s != "effect" || a == "hidden" || DialogueScript::isKnownEffect(a));
                    EXPECT_TRUE(s != "bg" || a == "hide" || fs::exists(root / "assets/dialogue/images/bg" / (a + ".png")));
                    EXPECT_TRUE(!track || fs::exists(root / "assets/dialogue/music" / (a + ".ogg")));
                    EXPECT_TRUE(s != "sound" || fs::exists(root / "assets/dialogue/sounds" / (a + ".ogg")));
                    const bool needsNumber = timed || track || (s == "music" && a == "fadeIn");
                    EXPECT_TRUE(!needsNumber || !std::isnan(DialogueScript::parseNumber(l.text)));
                    EXPECT_TRUE(s != "noChar" || DialogueScript::narrationVoice(a).volume > 0) << "silent narrator";
                    lastShown = !DialogueScript::isCommand(l);
                }
                EXPECT_TRUE(lastShown);
            }
        }
    // Each listed id adds three files, one per suffix, so 30 means at least ten entries over both
    // lists. It catches lists that exist but are nearly empty.
    EXPECT_GE(scripts, 30);
}

}  // namespace
