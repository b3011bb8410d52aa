// Checks of the generated content tree: what the game's loaders will ask for is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "Gen.h"
#include "app/ManifestResources.h"
#include "assets/AssetManifest.h"
#include "audio/SoundData.h"
#include "graphics/FlxFrames.h"
#include "graphics/FontEngine.h"
#include "graphics/FlxSprite.h"
#include "util/Json.h"

namespace fs = std::filesystem;

namespace {

// Holds a generated content tree against what the game will ask of it. Tables of sheets and
// animation names go to checkSheets, which looks them up through the engine's own atlas and
// animation code, while oggSeconds and decodeOgg put sounds through its audio reader, so a file
// passes only if the engine can use it. Tests that read the tree share kRoot and start with
// REQUIRE_CONTENT, which skips them when nothing was generated. Towards the end, two tests run the
// generator program itself in temporary folders, and the last one drives its output class
// directly.
const fs::path kRoot = BW_CONTENT_DIR;

// Opens in binary mode because the result also serves for PNG headers and byte-for-byte
// comparison. A file that cannot be opened gives an empty string and no error, so callers check
// existence or size themselves where the difference matters.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both ends are included: range(0, 30) gives 31 numbers and range(12, 60) gives 49. With a above b
// the result is empty, which an Anim would take as a lookup by prefix.
std::vector<int> range(int a, int b)
{
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

// One manifest stands for the whole tree. If it exists but other files do not, the tests run and
// fail instead of skipping.
bool contentBuilt()
{
    return fs::exists(kRoot / "manifest" / "default.json");
}

// GTEST_SKIP returns from the function it stands in, so this has to be used in the test body
// itself; inside a helper it would end only the helper and the test would go on.
#define REQUIRE_CONTENT()                                                    \
    if (!contentBuilt())                                                     \
    GTEST_SKIP() << "content not generated in " << kRoot << " (build target content)"

// One animation a sheet must offer. With an index list, the frame count must equal the list's
// length and minFrames and maxFrames are not looked at; without one, the number of frames found by
// prefix must lie between them, both included. The defaults of 1 and 1000 amount to "it exists".
struct Anim
{
    // Left non-explicit so that the tables can write entries as plain braces: {"BF HEY", {}, 6} is
    // a prefix with no index list and at least 6 frames.
    Anim(std::string p, std::vector<int> i = {}, int lo = 1, int hi = 1000)
        : prefix(std::move(p)), indices(std::move(i)), minFrames(lo), maxFrames(hi)
    {
    }
    std::string prefix;
    std::vector<int> indices;  // empty: by prefix
    int minFrames;
    int maxFrames;
};

// A sheet and the animations it must hold. The one atlas name serves for both files, with .xml and
// .png added when it is checked.
struct SheetNeed
{
    std::string atlas;  // below assets/, without extension
    std::vector<Anim> anims;
};

// The 0 that ends names such as "BF NOTE UP0" is the first digit of the frame number. Without it
// the prefix would also match the "BF NOTE UP MISS" frames, and the count would mix two
// animations. "BF Dead Loop" is the one entry here with an upper bound: 1 to 14 frames.
std::vector<Anim> playerSet()
{
    return {{"BF idle dance", {}, 11},        {"BF NOTE UP0", {}, 11},        {"BF NOTE LEFT0", {}, 11},
            {"BF NOTE RIGHT0", {}, 11},       {"BF NOTE DOWN0", {}, 11},      {"BF NOTE UP MISS"},
            {"BF NOTE LEFT MISS"},            {"BF NOTE RIGHT MISS"},         {"BF NOTE DOWN MISS"},
            {"BF HEY", {}, 6},                {"BF dies", {}, 13},            {"BF Dead Loop", {}, 1, 14},
            {"BF Dead confirm"},              {"BF idle shaking"}};
}

// Entries with a range need a frame for each index listed, so "GF Dancing Beat" must supply 31 and
// "gf sad" 13. The others only need to exist.
std::vector<Anim> girlfriendSet()
{
    std::vector<int> dance = range(0, 30);
    return {{"GF Cheer"},          {"GF left note"},    {"GF Right Note"},
            {"GF Up Note"},        {"GF Down Note"},    {"gf sad", range(0, 12)},
            {"GF Dancing Beat", dance}, {"GF Dancing Beat Hair blowing", range(0, 3)},
            {"GF Dancing Beat Hair Landing", range(0, 11)}, {"GF FEAR"}};
}

// The minimum applies to the four sing poses, while idle needs just one frame. The underscore
// after the stem keeps sheets apart: "Vessa_Up" does not match a frame named "VessaP2_Up".
std::vector<Anim> personaSet(const std::string& stem, int minSing)
{
    return {{stem + "_Idle"}, {stem + "_Up", {}, minSing}, {stem + "_Right", {}, minSing},
            {stem + "_Down", {}, minSing}, {stem + "_Left", {}, minSing}};
}

const std::string kChars = "shared/images/characters/";

// These sheets are checked with one frame size demanded within each sheet, so a sheet whose poses
// differ in frame size belongs in otherNeeds instead. The index list of "spooky dance idle" has
// gaps on purpose of the lookup: its 7 numbers must give 7 frames.
std::vector<SheetNeed> characterNeeds()
{
    return {
        {kChars + "BOYFRIEND", playerSet()},
        {kChars + "bfScared", playerSet()},
        {kChars + "Dad_Assets",
         {{"Dad idle dance"}, {"Dad Sing Note UP"}, {"Dad Sing Note RIGHT"}, {"Dad Sing Note DOWN"}, {"Dad Sing Note LEFT"}}},
        {kChars + "GF_assets", girlfriendSet()},
        {kChars + "GF_sus", girlfriendSet()},
        // The persona sings as the player in one song, where its loops must reach frame 10.
        {kChars + "vessa", personaSet("Vessa", 11)},
        {kChars + "vessa2", personaSet("VessaP2", 1)},
        {kChars + "vessaKnight", personaSet("VessaKnight", 1)},
        {kChars + "vessaKnightP2", personaSet("VessaKnightP2", 1)},
        {kChars + "Monster_Assets",
         {{"monster idle"}, {"monster up note"}, {"monster down"}, {"Monster left note"}, {"Monster Right note"}}},
        {kChars + "Sorrel_Assets",
         {{"Sorrel idle"}, {"Sorrel up note"}, {"Sorrel down note"}, {"Sorrel left note"}, {"Sorrel right note"},
          {"Sorrel left miss"}, {"Sorrel right miss"}, {"Sorrel up miss"}, {"Sorrel down miss"}}},
        {kChars + "spooky_kids_assets",
         {{"spooky UP NOTE0"}, {"spooky DOWN note0"}, {"note sing left0"}, {"spooky sing right0"},
          {"spooky dance idle", {0, 2, 6, 8, 10, 12, 14}}, {"tessikA 0"}, {"nimbetHic 0"}}},
    };
}

// Four colours times three parts give 12 names. Receptors add three for each of four directions,
// so a full sheet must answer 24 lookups and a notes-only sheet 12.
std::vector<Anim> noteSet(bool receptors)
{
    std::vector<Anim> v;
    for (const char* c : {"purple", "blue", "green", "red"})
        for (const char* part : {" alone", " hold", " tail"})
            v.push_back({std::string(c) + part});
    if (receptors)
        for (const char* d : {"LEFT", "DOWN", "UP", "RIGHT"}) {
            // Direction names change case between animations: LEFT has to give "arrowLEFT" but
            // "left press" and "left confirm", and the lookup goes by the exact text.
            std::string lower = d;
            for (char& ch : lower)
                ch = char(std::tolower((unsigned char)ch));
            v.push_back({std::string("arrow") + d});
            v.push_back({lower + " press"});
            v.push_back({lower + " confirm"});
        }
    return v;
}

// Sheets checked without a common frame size. Fixed entries come first; the alphabet, the menu
// sheets of each language folder and the coloured sheets are then appended by loops, so a new
// letter or colour goes into its loop's list.
std::vector<SheetNeed> otherNeeds()
{
    std::vector<SheetNeed> needs = {
        {"shared/images/NOTE_assets", noteSet(true)},
        {"shared/images/notes/true/NOTE_sanity", noteSet(false)},
        {"shared/images/notes/false/NOTE_sanity", noteSet(false)},
        {"shared/images/notes/true/NOTE_nightmare", noteSet(false)},
        {"shared/images/notes/false/NOTE_nightmare", noteSet(false)},
        {"images/logoBumpin", {{"logo bumpin"}}},
        {"images/VellocEngineLogoBumpin", {{"logo bumpin"}}},
        {"images/gfDanceTitle", {{"gfDance", range(0, 30)}}},
        {"images/titleEnter", {{"Press Enter to Begin"}, {"ENTER PRESSED"}}},
        {"week2/images/halloween_bg", {{"halloweem bg"}, {"halloweem bg lightning strike"}}},
        {"week2/images/halloweenPaint/halloween_bg", {{"halloweem bg"}, {"halloweem bg lightning strike"}}},
        {"shared/images/vessa/Glorpling", {{"Glorp", range(0, 11)}, {"GlorpSucc", range(12, 60)}}},
        {"week4/images/limo/limoDancer", {{"bg dancer sketch PINK", range(0, 29)}}},
        {"shared/images/speech_bubble_talking", {{"Speech Bubble Normal Open"}, {"speech bubble normal"}}},
        {"images/pauseAlt/bfLol", {{"funnyThing"}}},
        {"images/pauseAlt/pauseUI", {{"bluereplay"}, {"yellowreplay"}, {"bluecancel"}, {"cancelyellow"}}},
        {"dialogue/images/portrait/bf", {{"bfConfident"}, {"bfAfraidIdle"}, {"bfScaredIdle"}}},
        {"dialogue/images/portrait/gf", {{"GF Dancing Beat"}, {"GF Cheer"}, {"GF FEAR"}, {"gf sad"}}},
        {"dialogue/images/portrait/vessa",
         {{"Vessa_Neutral.png"}, {"Vessa_Defeated_Sad.png"}, {"Vessa_Defeated_Serious.png"},
          {"Vessa_Defeated_Smile.png"}, {"Vessa_Happy.png"}, {"Vessa_Insane.png"}, {"Vessa_Smile.png"},
          {"Vessa_Wink_Frown.png"}, {"Vessa_Wink_Smile.png"}}},
        {"dialogue/images/portrait/bgFades",
         {{"darkness"}, {"cimage1.png"}, {"cimage2.png"}, {"cimage3.png"}, {"cimage4.png"}, {"stage1.png"},
          {"stage2.png"}, {"stage3.png"}, {"darkness.png"}, {"light.png"}}},
        {"images/campaign_menu_UI_characters",
         {{"menu bf idle"}, {"menu bf confirm"}, {"menu gf dance"}, {"menu dad idle"}, {"menu spooky idle"},
          {"menu sorrel idle"}, {"menu monster idle"}, {"menu vessa duo idle"}, {"menu vessa knight idle"}}},
    };
    // Three forms for each of 26 letters, 10 digits and 16 signs make 104 lookups in one sheet.
    // The lowercase form changes the letter as well as the word: "A bold" and "A capital", but "a
    // lowercase".
    std::vector<Anim> letters;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters.push_back({std::string(1, c) + " bold"});
        letters.push_back({std::string(1, c) + " capital"});
        letters.push_back({std::string(1, char(std::tolower(c))) + " lowercase"});
    }
    for (char c = '0'; c <= '9'; ++c)
        letters.push_back({std::string(1, c)});
    // These are keys into the sheet, not display text. "apostraphie" has to match the frame names
    // letter for letter, so correcting it here alone would make the lookup fail.
    for (const char* s : {"exclamation point", "apostraphie", "period", "question mark", "_", "\"", "#", "$", "%",
                          "&", "(", ")", "+", "-", "@", "^"})
        letters.push_back({s});
    needs.push_back({"images/alphabet", letters});
    // The language part carries its own slash, so it joins straight onto the file name: "jp/"
    // gives images/language/jp/GRV_main_menu_assets.
    for (std::string lang : {"en/", "jp/", "es/", ""}) {
        needs.push_back({"images/language/" + lang + "GRV_main_menu_assets",
                         {{"story mode basic"}, {"story mode white"}, {"freeplay basic"}, {"freeplay white"},
                          {"credits basic"}, {"credits white"}, {"options basic"}, {"options white"}}});
        needs.push_back({"images/language/" + lang + "campaign_menu_UI_assets",
                         {{"lock"}, {"arrow left"}, {"arrow push left"}, {"arrow right"}, {"arrow push right"},
                          {"EASY"}, {"NORMAL"}, {"HARD"}}});
    }
    for (const char* c : {"Blue", "BlueDark", "Cyan", "Gold", "Green", "GreenLime", "LightPink", "Neutral", "Orange",
                          "Pink", "Purple", "Red", "RedPink", "Torquoise", "Violet", "Yellow", "Trophy"})
        needs.push_back({std::string("shared/images/vessa/colors/Glorp") + c, {{"Glorp0"}}});
    return needs;
}

// The space put before the key makes it match a whole attribute name, and the 3 skips that space,
// the equals sign and the opening quote. A missing attribute gives -99999, which then fails the
// geometry checks: without frameX, for instance, w - fx exceeds any real frame width.
int attr(const std::string& tag, const std::string& key)
{
    size_t p = tag.find(" " + key + "=\"");
    return p == std::string::npos ? -99999 : std::atoi(tag.c_str() + p + key.size() + 3);
}

// Every region lies inside the sheet and inside its untrimmed frame. With sameSize, all frames
// share one frame size (the offsets files rely on it: every pose keeps the feet in place).
void checkGeometry(const std::string& atlas, bool sameSize)
{
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type (4 bytes each),
    // then width and height as 4-byte big-endian numbers. They lie at offsets 16 and 20, so 24
    // bytes are enough to read the size without decoding the picture.
    const std::string png = readAll(kRoot / "assets" / (atlas + ".png"));
    ASSERT_GE(png.size(), 24u) << atlas;
    // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
    // otherwise become negative and spill ones over the higher bytes. Bytes 00 00 08 00 give 2048.
    auto be32 = [&](size_t o) {
        return int((unsigned char)png[o] << 24 | (unsigned char)png[o + 1] << 16 | (unsigned char)png[o + 2] << 8 |
                   (unsigned char)png[o + 3]);
    };
    const int sheetW = be32(16), sheetH = be32(20);
    const std::string xml = readAll(kRoot / "assets" / (atlas + ".xml"));
    int fw0 = -1, fh0 = -1;
    // After each tag the loop's ++pos steps past its first character; without it, find would
    // return the same tag for ever.
    for (size_t pos = 0; (pos = xml.find("<SubTexture ", pos)) != std::string::npos; ++pos) {
        const std::string tag = xml.substr(pos, xml.find("/>", pos) - pos);
        const int x = attr(tag, "x"), y = attr(tag, "y"), w = attr(tag, "width"), h = attr(tag, "height");
        const int fx = attr(tag, "frameX"), fy = attr(tag, "frameY"), fw = attr(tag, "frameWidth"),
                  fh = attr(tag, "frameHeight");
        // The right and bottom edges are exclusive, so a region may end exactly at the sheet's
        // border: x 1948 with width 100 fits a 2048 sheet, and x 1949 does not.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= sheetW && y + h <= sheetH) << atlas << ": " << tag;
        // Sparrow stores the trimmed margin as a negative frameX and frameY, so w - fx is the
        // margin plus the region. With frameWidth 100 and w 80, frameX -10 reaches 90 and passes,
        // while -30 reaches 110 and fails.
        EXPECT_TRUE(fx <= 0 && fy <= 0 && w - fx <= fw && h - fy <= fh) << atlas << ": " << tag;
        // The first tag sets the reference size; -1 marks it as not yet taken.
        if (fw0 < 0) {
            fw0 = fw;
            fh0 = fh;
        }
        if (sameSize) {
            EXPECT_TRUE(fw == fw0 && fh == fh0) << atlas << ": " << tag;
        }
    }
}

// Tests each sheet's files, then its geometry, then its animations. A missing XML ends the whole
// walk, so the sheets after it go unchecked in that run. A missing picture is only recorded and
// the walk goes on.
void checkSheets(const std::vector<SheetNeed>& needs, bool sameSize = false)
{
    for (const SheetNeed& need : needs) {
        const fs::path xml = kRoot / "assets" / (need.atlas + ".xml");
        ASSERT_TRUE(fs::exists(xml)) << xml;
        EXPECT_TRUE(fs::exists(kRoot / "assets" / (need.atlas + ".png"))) << need.atlas;
        checkGeometry(need.atlas, sameSize);
        // The engine's own animation rules pick the frames, as the game's sprites will.
        FlxSprite sprite;
        // The frames are built from the XML alone, with null in place of the sheet's graphic: the
        // lookups below need frame names and counts, not pixels.
        sprite.setFrames(FlxAtlasFrames::fromSparrowText(nullptr, readAll(xml)));
        for (const Anim& a : need.anims) {
            if (!a.indices.empty()) {
                sprite.animation.addByIndices("a", a.prefix, a.indices);
                const FlxAnimation* anim = sprite.animation.getByName("a");
                // Comparing counts is what reveals a gap: with 31 indices asked for and 30 frames
                // in the animation, one index had no frame. The null test comes first so that a
                // missing animation is reported and does not crash the run.
                EXPECT_TRUE(anim && anim->numFrames() == int(a.indices.size()))
                    << need.atlas << ": \"" << a.prefix << "\" lacks some of its indices";
            } else {
                sprite.animation.addByPrefix("a", a.prefix);
                const FlxAnimation* anim = sprite.animation.getByName("a");
                // A missing animation counts as 0 frames, which fails the default minimum of 1 and
                // is reported like one that is too short.
                const int n = anim ? anim->numFrames() : 0;
                EXPECT_GE(n, a.minFrames) << need.atlas << ": \"" << a.prefix << "\"";
                EXPECT_LE(n, a.maxFrames) << need.atlas << ": \"" << a.prefix << "\"";
            }
            // The name "a" is reused for each entry. Without this removal, an entry that matches
            // nothing could find the previous entry's animation and pass on its frames.
            sprite.animation.remove("a");
        }
    }
}

// Length through the engine's own audio reader; -1 when it does not take the file.
double oggSeconds(const fs::path& p)
{
    std::shared_ptr<SoundData> data = SoundData::fromFile(p.string());
    // The -1 fails the same "greater than 0" test that an empty sound would, so callers need no
    // separate check for a missing file.
    return data ? data->lengthMs() / 1000.0 : -1;
}

// Mono mix of a whole Ogg Vorbis file as the engine decodes it, and its rate.
std::vector<float> decodeOgg(const fs::path& p, int& rate)
{
    // An empty result means the file could not be opened or held no samples. In the first case
    // `rate` is left as the caller set it, so the result has to be tested before the rate is used.
    std::vector<float> out;
    std::shared_ptr<SoundData> data = SoundData::fromFile(p.string());
    if (!data)
        return out;
    rate = data->rate();
    const int channels = data->channels();
    SoundDecoder decoder(data);
    // Room for 4096 frames, each with one sample per channel. The decoder's count is in frames, as
    // the indexing below shows: in stereo, frame 10 sits at positions 20 and 21.
    std::vector<float> buf(size_t(4096 * channels));
    int n;
    while ((n = decoder.read(buf.data(), 4096)) > 0)
        for (int i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < channels; ++c)
                v += buf[size_t(i * channels + c)];
            // Dividing by the channel count keeps levels comparable between mono and stereo files:
            // samples 0.4 and 0.2 give 0.3, not 0.6.
            out.push_back(v / float(channels));
        }
    return out;
}

// Root mean square level of a stretch of time, with the end sample excluded. At 44100 Hz, 1005 to
// 1045 ms covers samples 44320 up to 46084. The end is cut to the length of the sound, and an
// empty stretch gives 0, so a note beyond the end of the track counts as silent.
double rms(const std::vector<float>& s, int rate, double fromMs, double toMs)
{
    size_t a = size_t(std::max(0.0, fromMs) * rate / 1000), b = std::min(s.size(), size_t(toMs * rate / 1000));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

}  // namespace

TEST(Content, CharacterSheetsHoldEveryAnimationOfTheTable)
{
    REQUIRE_CONTENT();
    checkSheets(characterNeeds(), true);
}

// The names here are the game's own animation names, not the frame prefixes of the sheets. Ids are
// also finer than sheets: "vessa" and "vessaP1" each need an offsets file of their own.
TEST(Content, OffsetsFilesNameEveryAnimation)
{
    REQUIRE_CONTENT();
    const std::vector<std::string> player = {"idle", "singUP", "singLEFT", "singRIGHT", "singDOWN", "singUPmiss",
                                             "singLEFTmiss", "singRIGHTmiss", "singDOWNmiss", "hey", "firstDeath",
                                             "deathLoop", "deathConfirm", "scared"};
    const std::vector<std::string> five = {"idle", "singUP", "singRIGHT", "singDOWN", "singLEFT"};
    const std::vector<std::string> girl = {"cheer", "singLEFT", "singRIGHT", "singUP", "singDOWN", "sad",
                                           "danceLeft", "danceRight", "hairBlow", "hairFall", "scared"};
    const std::map<std::string, std::vector<std::string>> files = {
        {"bf", player},          {"bf-scared", player},   {"dad", five},           {"gf", girl},
        {"gf-sus", girl},        {"vessa", five},         {"vessaP1", five},       {"vessa2", five},
        {"vessaKnight", five},   {"vessaKnightP2", five}, {"monster", five},
        {"sorrel", {"idle", "singUP", "singDOWN", "singLEFT", "singRIGHT", "singLEFTmiss", "singRIGHTmiss",
                    "singUPmiss", "singDOWNmiss"}},
        {"spooky", {"singUP", "singDOWN", "singLEFT", "singRIGHT", "danceLeft", "danceRight", "tessikA", "nimbetHic"}},
    };
    for (auto& [id, anims] : files) {
        const fs::path p = kRoot / "assets" / (kChars + id + "Offsets.txt");
        ASSERT_TRUE(fs::exists(p)) << p;
        std::set<std::string> named;
        // A line must hold a name and two whole numbers, such as "singUP -5 27". A blank line
        // fails too, since no name can be read from it, but the newline that ends the file does
        // not produce one.
        std::istringstream in(readAll(p));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string name;
            int x = 0, y = 0;
            ls >> name >> x >> y;
            EXPECT_FALSE(ls.fail()) << p << ": \"" << line << "\"";
            named.insert(name);
        }
        // The check goes one way: a listed animation without a line is an error, while lines for
        // further animations are accepted.
        for (const std::string& a : anims)
            EXPECT_TRUE(named.count(a)) << id << " has no offsets line for " << a;
    }
}

TEST(Content, MenuHudAndStageAtlasesHoldTheirFrames)
{
    REQUIRE_CONTENT();
    // Without the sameSize argument, a sheet may mix frame sizes; the regions still have to fit
    // the sheet and their own frames.
    checkSheets(otherNeeds());
}

// Notes are placed at their receptor's x and receptors size their hitbox from the atlas's first
// frame: notes, static and pressed receptors must share that frame size, or lanes drift apart.
TEST(Content, NotesAndReceptorsShareTheFirstFrameSize)
{
    REQUIRE_CONTENT();
    FlxFramesPtr frames =
        FlxAtlasFrames::fromSparrowText(nullptr, readAll(kRoot / "assets/shared/images/NOTE_assets.xml"));
    // Has to be fatal, because the next line takes the first frame.
    ASSERT_GT(frames->numFrames(), 0u);
    const FlxFrame& first = frames->frames[0];
    for (const FlxFrame& f : frames->frames) {
        // Hold pieces, tails and confirm frames may differ in size. What remains is compared with
        // the first frame in the file's order, so reordering the atlas changes the reference.
        if (f.name.find(" hold") != std::string::npos || f.name.find(" tail") != std::string::npos ||
            f.name.find(" confirm") != std::string::npos)
            continue;
        EXPECT_EQ(f.sourceWidth, first.sourceWidth) << f.name;
        EXPECT_EQ(f.sourceHeight, first.sourceHeight) << f.name;
    }
}

// Collects all paths first and tests them at the end with a non-fatal check, so one run lists all
// the missing pictures and not just the first. Paths are relative to assets/.
TEST(Content, PicturesTheScreensLoadExist)
{
    REQUIRE_CONTENT();
    std::vector<std::string> files = {"images/healthBar.png", "images/menuDesat.png", "images/menuBG.png",
                                      "images/menuBGBlue.png", "images/TitleLogo.png", "images/vignette.png",
                                      "images/Overlay_Void.png", "images/Overlay_Void_Tentacles.png",
                                      "images/LumoSign_Activation.png", "images/LastRemote_Activation.png",
                                      "images/Lives.png", "images/VessaBonk.png", "images/pauseAlt/pauseBG.png",
                                      "shared/images/sick.png", "shared/images/stageback.png",
                                      "shared/images/stagefront.png", "shared/images/stagecurtains.png",
                                      "videos/daWeirdVid/dontDelete.webm"};
    for (const char* id : {"bf", "bf-old", "gf", "dad", "spooky", "monster", "sorrel", "vessa", "vessa2", "vessaKnight",
                           "vessaKnightP2", "vessaKnightP2Ow", "thornveil"})
        files.push_back(std::string("images/icons/icon-") + id + ".png");
    for (int d = 0; d < 10; ++d)
        files.push_back("images/num" + std::to_string(d) + ".png");
    for (std::string lang : {"en/", "jp/", "es/", ""}) {
        for (const char* k : {"ready", "set", "go", "sick", "good", "bad", "shit", "combo"})
            files.push_back("images/language/" + lang + k + ".png");
        for (int w = 0; w < 5; ++w)
            files.push_back("images/storymenu/" + lang + "week" + std::to_string(w) + ".png");
    }
    for (const char* s : {"stage", "stagePaint"})
        for (const char* p : {"stageback", "stagefront", "stagecurtains"})
            files.push_back(std::string("week1/images/") + s + "/" + p + ".png");
    for (const char* s : {"kessar", "kessarPaint"})
        for (const char* p : {"sky", "city", "win0", "win1", "win2", "win3", "win4", "behindTrain", "train", "street"})
            files.push_back(std::string("week3/images/") + s + "/" + p + ".png");
    for (const char* p : {"vessaStage/vessaDBG", "vessaStage/vessaBG", "vessaStage/vessaFG",
                          "vessaStage/Gensokyo_Background", "vessaStage/Gensokyo_Foreground", "vessaStage/vesKnightBG",
                          "vessaStage/vesKnightFG", "vessaStage/Saigyou_Ayakashi", "extraStage/ExtraStage",
                          "extraStage/FrigidCapital_Background", "extraStage/FrigidCapital_Foreground",
                          "extraStage/cameos1", "extraStage/cameos2", "extraStage/cameos3", "extraStage/cameos4",
                          "extraStage/Back_Sky", "extraStage/Front", "extraStage/Middle1", "extraStage/Middle2",
                          "extraStage/glassmere/Emptiness_BG", "extraStage/glassmere/Flesh_Background",
                          "extraStage/glassmere/CrimsonHeart", "extraStage/glassmere/Flesh_Foreground"})
        files.push_back(std::string("week4/images/") + p + ".png");
    for (const char* bg : {"darkness", "atelier", "lanternStreet", "hollowPath", "platform"})
        files.push_back(std::string("dialogue/images/bg/") + bg + ".png");
    for (const char* f : {"vcr.ttf", "rhp.ttf", "kgu-o.ttf", "pixel.otf"})
        files.push_back(std::string("fonts/") + f);
    for (const std::string& f : files)
        EXPECT_TRUE(fs::exists(kRoot / "assets" / f)) << f;
}

// The screens set a size-16 line 18 px above the bottom edge and two of them in 34 px: the
// shipped fonts keep a line within one em and every glyph's ink inside its line box (the 2 px
// gutter above included), and the HUD font's advance lets a 128-character help line fit.
TEST(Content, FontsKeepTheLineBoxTheScreensLayOut)
{
    REQUIRE_CONTENT();
    for (const char* file : {"vcr.ttf", "rhp.ttf", "kgu-o.ttf", "pixel.otf"}) {
        SCOPED_TRACE(file);
        // Fonts are addressed by the number that resolve returns for a path; metrics and glyphs
        // are then asked for by that number and a pixel size.
        const int font = FontEngine::resolve((kRoot / "assets/fonts" / file).string());
        const FontEngine::LineMetrics m = FontEngine::lineMetrics(font, 16);
        EXPECT_LE(m.height(), 16);
        // Capitals with accents, descenders, brackets and kana.
        for (char32_t c : std::u32string(U"ÁÉÑQgjpy|()[]_\u3042\u30AB\u672C")) {
            const FontEngine::Glyph* g = FontEngine::glyph(font, 16, c);
            ASSERT_NE(g, nullptr);
            // A glyph without rows has no ink that could leave the line box.
            if (g->height == 0) continue;
            // `top` is measured up from the baseline, so height - top is the part below it. A
            // glyph 14 high with top 11 reaches 3 px below the baseline, which the descent must
            // cover. Only the upper side gets the 2 px allowance.
            EXPECT_LE(g->top, m.ascent + 2) << "U+" << std::hex << uint32_t(c);
            EXPECT_LE(g->height - g->top, m.descent) << "U+" << std::hex << uint32_t(c);
        }
    }
    const int hud = FontEngine::resolve((kRoot / "assets/fonts/vcr.ttf").string());
    // With 10 px set aside, 128 characters share 1270 px, so the advance may be at most about 9.92
    // px. One letter speaks for the whole line as long as the font gives its characters one common
    // advance.
    EXPECT_LE(FontEngine::glyph(hud, 16, U'x')->advance * 128 + 10, 1280);
}

// Decodes rather than only looking for the file: a sound that exists but that the engine's reader
// refuses has length -1 and fails as well.
TEST(Content, SoundsAndMusicTheScreensPlayExist)
{
    REQUIRE_CONTENT();
    std::vector<std::string> files;
    for (const char* s : {"scrollMenu", "confirmMenu", "cancelMenu", "a", "wah_1", "wah_2", "wah_3", "GF_1", "GF_2",
                          "GF_3", "GF_4", "intro3", "intro2", "intro1", "introGo", "missnote1", "missnote2", "missnote3",
                          "grv_loss_sfx", "GremlinWoosh", "SNAP", "pixelText", "clickText"})
        files.push_back(std::string("sounds/") + s + ".ogg");
    for (const char* m : {"freakyMenu", "breakfast", "gameOver", "gameOverEnd", "image"})
        files.push_back(std::string("music/") + m + ".ogg");
    for (const char* s : {"shared/sounds/wah", "shared/sounds/thunder_1", "shared/sounds/thunder_2",
                          "week3/sounds/train_passes", "week3/sounds/train_passes_quenna",
                          "dialogue/sounds/boyfriendText", "dialogue/sounds/gfText", "dialogue/sounds/vessaText",
                          "dialogue/sounds/vessaKnightText", "dialogue/music/atelierCalm", "dialogue/music/inkStorm",
                          "dialogue/music/lastLight", "dialogue/sounds/brushStroke", "dialogue/sounds/glassCrack",
                          "dialogue/sounds/doorShut", "songs/wispmire/ZeveVuro", "songs/hushgrove/ZeveVuro"})
        files.push_back(std::string(s) + ".ogg");
    for (const std::string& f : files) {
        const fs::path p = kRoot / "assets" / f;
        EXPECT_GT(oggSeconds(p), 0.0) << f << " is missing or not Ogg Vorbis";
    }
    // The main menu restarts "a" every 15.2 s.
    EXPECT_NEAR(oggSeconds(kRoot / "assets/sounds/a.ogg"), 15.2, 0.05);
}

// Every chart: the song name gives its folder, notes lie on steps of the tempo, inside the audio,
// and the sections cover the whole audio.
TEST(Content, ChartsFallOnTheBeatAndInsideTheirAudio)
{
    REQUIRE_CONTENT();
    int charts = 0;
    std::set<std::string> songsWithCharts;
    // Each folder directly below assets/data is one song, and its name is the id that also finds
    // the audio in assets/songs. Plain files beside the folders, such as the song list, are passed
    // over.
    for (auto& dir : fs::directory_iterator(kRoot / "assets/data")) {
        if (!dir.is_directory())
            continue;
        const std::string id = dir.path().filename().string();
        // A file that cannot be read comes out as -1000 here, so the check below still catches it.
        // That check is fatal because later limits are all measured against this length.
        const double audio = oggSeconds(kRoot / "assets/songs" / id / "Inst.ogg") * 1000.0;
        ASSERT_GT(audio, 0) << id << " has no instrumental";
        EXPECT_NEAR(oggSeconds(kRoot / "assets/songs" / id / "Voices.ogg") * 1000.0, audio, 50) << id;
        // Found in a pass of its own, since the order in which a directory is listed is not
        // defined and the question is only whether one such file is there.
        bool offsetFile = false;
        for (auto& f : fs::directory_iterator(dir.path()))
            offsetFile = offsetFile || f.path().extension() == ".offset";
        EXPECT_TRUE(offsetFile) << id << " has no offset file";
        for (auto& f : fs::directory_iterator(dir.path())) {
            const std::string name = f.path().filename().string();
            if (f.path().extension() != ".json")
                continue;
            ++charts;
            SCOPED_TRACE(name);
            Dynamic doc = Json::parse(readAll(f.path()));
            const Dynamic& song = doc["song"];
            // Builds the folder id from the display name: lower case, with spaces turned into
            // dashes, so "Last Light" becomes "last-light". The free-play list below uses the same
            // rule; the two must stay alike for its rows to find their charts.
            std::string songId;
            for (char c : song["song"].asString())
                songId += c == ' ' ? '-' : char(std::tolower((unsigned char)c));
            EXPECT_EQ(songId, id);
            EXPECT_TRUE(name == id + ".json" || name == id + "-easy.json" || name == id + "-hard.json");
            songsWithCharts.insert(id);
            const double bpm = song["bpm"].asFloat();
            ASSERT_GT(bpm, 0);
            // A beat lasts 60000 / bpm ms and a step is a quarter of it. At 120 bpm a step is 125
            // ms and a 16-step section 2000 ms.
            const double step = 15000.0 / bpm;
            double sectionEnd = 0;
            int notes = 0;
            for (const Dynamic& sec : song["notes"].elements()) {
                EXPECT_EQ(sec["lengthInSteps"].asInt(), 16);
                EXPECT_TRUE(sec["mustHitSection"].isBool());
                // Sections carry no start time, so it is the sum of the lengths before them. The
                // order of sections in the file therefore decides where each one lies.
                const double start = sectionEnd;
                sectionEnd += sec["lengthInSteps"].asInt() * step;
                for (const Dynamic& n : sec["sectionNotes"].elements()) {
                    ++notes;
                    const double t = n[0].asFloat(), len = n[2].asFloat();
                    const int lane = n[1].asInt();
                    // Measured in steps and not in ms, so the tolerance means the same at any
                    // tempo and only absorbs rounding. At 120 bpm, 375 ms is step 3 exactly, while
                    // 380 ms is 3.04 and fails.
                    EXPECT_NEAR(t / step, std::round(t / step), 1e-6) << "note at " << t << " ms is off the step grid";
                    EXPECT_NEAR(len / step, std::round(len / step), 1e-6);
                    // A note must be stored in the section it falls in, start included and end
                    // excluded. At 120 bpm a note at 2000 ms belongs to the second section, not
                    // the first.
                    EXPECT_GE(t, start - 1e-6);
                    EXPECT_LT(t, sectionEnd);
                    EXPECT_GE(lane, 0);
                    EXPECT_LE(lane, 7);
                    EXPECT_LT(t + len, audio) << "note outlasts the audio";
                    // The fourth field is optional and marks a special note; a plain note has
                    // three. The size is tested before the field is read.
                    if (n.size() > 3) {
                        const std::string type = n[3].asString();
                        EXPECT_TRUE(type == "sanity" || type == "nightmare") << type;
                    }
                }
            }
            // Together with the next check this fixes the number of sections. For 61000 ms of
            // audio at 120 bpm, 31 sections end at 62000 and the last starts at 60000, which
            // passes; 30 would end too early, and a 32nd would start after the sound is over. The
            // 1 ms allows for rounding.
            EXPECT_GE(sectionEnd, audio - 1) << "sections end before the audio";
            EXPECT_LT(sectionEnd - 16 * step, audio) << "a section past the audio's end";
            EXPECT_GT(notes, 0);
        }
    }
    // Keeps the loop above from passing with little or nothing to look at.
    EXPECT_GE(charts, 60);
    // Free-play rows without an unlock preview at the chart's tempo.
    const double beatArray[] = {100, 100, 120, 180, 150, 165, 130, 150, 175, 165, 110, 125, 180};
    std::istringstream list(readAll(kRoot / "assets/data/freeplaySonglist.txt"));
    std::string line;
    int row = 0;
    while (std::getline(list, line)) {
        // Only the part before the first colon is the name; a line without a colon is taken whole.
        std::string name = line.substr(0, line.find(':')), id;
        for (char c : name)
            id += c == ' ' ? '-' : char(std::tolower((unsigned char)c));
        EXPECT_TRUE(songsWithCharts.count(id)) << name;
        // The tempo table has 13 entries, so later rows are only checked for having a chart. The
        // second condition avoids opening the chart of a song already reported as missing.
        if (row < 13 && songsWithCharts.count(id)) {
            Dynamic doc = Json::parse(readAll(kRoot / "assets/data" / id / (id + ".json")));
            EXPECT_EQ(doc["song"]["bpm"].asFloat(), beatArray[row]) << name;
        }
        ++row;
    }
    // Catches rows added or lost: 13 with a known tempo and 8 after them.
    EXPECT_EQ(row, 21);
}

// The vocal track sings at every note of the chart and is quiet where no one sings.
TEST(Content, VocalsSoundAtTheChartsNotes)
{
    REQUIRE_CONTENT();
    for (const char* id : {"tutorial", "drevik", "thornveil"}) {
        SCOPED_TRACE(id);
        int rate = 0;
        const std::vector<float> voices = decodeOgg(kRoot / "assets/songs" / id / "Voices.ogg", rate);
        // Must come before the level checks: when decoding fails, `rate` is still 0 and there is
        // nothing to measure.
        ASSERT_FALSE(voices.empty());
        // thornveil is checked against its hard chart, the other two against the one without a
        // suffix.
        const std::string file = std::string(id) + (std::string(id) == "thornveil" ? "-hard" : "") + ".json";
        Dynamic doc = Json::parse(readAll(kRoot / "assets/data" / id / file));
        std::vector<double> times;
        for (const Dynamic& sec : doc["song"]["notes"].elements())
            for (const Dynamic& n : sec["sectionNotes"].elements())
                times.push_back(n[0].asFloat());
        ASSERT_FALSE(times.empty());
        // The first entry is used below as the earliest note. Charts are only required to keep
        // notes within their section, not sorted inside it.
        std::sort(times.begin(), times.end());
        // Each note is judged on the 40 ms that start 5 ms after it: a note at 1000 ms is measured
        // from 1005 to 1045. The level must exceed 0.05, five times what the silence before the
        // first note may reach.
        for (double t : times)
            EXPECT_GT(rms(voices, rate, t + 5, t + 45), 0.05) << "no voice at the note at " << t << " ms";
        // Before the first note nobody sings.
        EXPECT_LT(rms(voices, rate, 0, times.front() - 20), 0.01);
    }
}

// Every listed dialogue exists in the three languages, uses only words the dialogue box knows,
// names pictures, tracks and sounds that exist, and ends with a shown line.
TEST(Content, DialogueScriptsUseKnownWordsAndAssets)
{
    REQUIRE_CONTENT();
    // For each speaker, the frame names a script may use. Under "noChar" the allowed words are
    // characters' names instead of moods. A new portrait or mood has to be added here as well, or
    // the scripts that use it fail.
    const std::map<std::string, std::set<std::string>> portraits = {
        {"bf", {"default", "fear", "scared"}},
        {"gf", {"default", "happy", "fear", "sad"}},
        {"vessa", {"default", "defeatedSad", "defeatedSerious", "defeatedSmile", "happy", "insane", "smile",
                   "winkFrown", "winkSmile"}},
        {"bgFades", {"default", "cimage1", "cimage2", "cimage3", "cimage4", "stage1", "stage2", "stage3", "darkness",
                     "light"}},
        {"noChar", {"bf", "gf", "vessa", "vessaKnight"}},
    };
    const std::set<std::string> effects = {"enterStageLeft", "enterStageRight", "exitStageLeft", "exitStageRight",
                                           "fadeIn", "fadeOut", "flip", "rightSide", "toLeft", "toRight", "hidden"};
    // Leaves out empty lines, which is what makes reading line[0] below valid. It reads the lists
    // of dialogue ids as well as the scripts.
    auto lines = [](const fs::path& p) {
        std::vector<std::string> out;
        std::istringstream in(readAll(p));
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                out.push_back(line);
        return out;
    };
    int scripts = 0;
    // Pairs each list with the base name of its scripts: an id in dialogueEndList.txt needs
    // dialogueEnd.txt, dialogueEndJP.txt and dialogueEndES.txt in its folder.
    for (const auto& [list, base] : {std::pair<const char*, const char*>{"dialogueList.txt", "dialogue"},
                                     {"dialogueEndList.txt", "dialogueEnd"}}) {
        for (const std::string& id : lines(kRoot / "assets/data" / list)) {
            EXPECT_NE(id, "tovelline") << "the credits song would skip itself";
            for (const char* suffix : {"", "JP", "ES"}) {
                const fs::path file = kRoot / "assets/data" / id / (std::string(base) + suffix + ".txt");
                ASSERT_TRUE(fs::exists(file)) << file;
                ++scripts;
                bool lastShown = false;
                for (const std::string& line : lines(file)) {
                    SCOPED_TRACE(file.string() + ": " + line);
                    ASSERT_EQ(line[0], ':');
                    // Only the first three colons divide a line, so the text may contain more.
                    // ":gf:happy:Wait: look!" has a = 3 and b = 9, which gives speaker "gf", anim
                    // "happy" and text "Wait: look!". Without a third colon, the rest of the line
                    // is the anim and the text is empty.
                    const size_t a = line.find(':', 1), b = line.find(':', a + 1);
                    ASSERT_NE(a, std::string::npos);
                    const std::string speaker = line.substr(1, a - 1);
                    const std::string anim = b == std::string::npos ? line.substr(a + 1) : line.substr(a + 1, b - a - 1);
                    const std::string text = b == std::string::npos ? "" : line.substr(b + 1);
                    // Assumes a shown line; the command branches below take it back. Only the
                    // value left by the script's last line counts.
                    lastShown = true;
                    if (speaker == "bg") {
                        EXPECT_TRUE(anim == "hide" || fs::exists(kRoot / "assets/dialogue/images/bg" / (anim + ".png")));
                        lastShown = false;
                    } else if (speaker == "music") {
                        const bool word = anim == "fadeIn" || anim == "fadeOut" || anim == "stop";
                        EXPECT_TRUE(word || oggSeconds(kRoot / "assets/dialogue/music" / (anim + ".ogg")) > 0);
                        // Fading out and stopping need no volume. The fadeIn word and the start of
                        // a track do, and atof returns 0 for absent or non-numeric text, so the
                        // check fails for those too.
                        if (anim != "fadeOut" && anim != "stop") {
                            EXPECT_GT(std::atof(text.c_str()), 0.0) << "volume";
                        }
                        lastShown = false;
                    } else if (speaker == "sound") {
                        EXPECT_GT(oggSeconds(kRoot / "assets/dialogue/sounds" / (anim + ".ogg")), 0);
                        lastShown = false;
                    } else if (speaker == "effect") {
                        EXPECT_TRUE(effects.count(anim));
                        // "hidden" is the one effect that may close a script; after any other, a
                        // further line has to be shown.
                        lastShown = anim == "hidden";
                        // rfind with position 0 tests for a prefix, so both sides of entering and
                        // leaving the stage are covered. The other effects, such as flip or
                        // toLeft, need no duration.
                        if (anim.rfind("enterStage", 0) == 0 || anim.rfind("exitStage", 0) == 0 || anim == "fadeIn" ||
                            anim == "fadeOut") {
                            EXPECT_GT(std::atof(text.c_str()), 0.0) << "duration";
                        }
                    } else {
                        // Fatal because portraits.at() on the next line throws for a speaker that
                        // is not in the map.
                        ASSERT_TRUE(portraits.count(speaker)) << "unknown speaker";
                        EXPECT_TRUE(portraits.at(speaker).count(anim)) << "unknown portrait frame";
                    }
                }
                // An empty script fails here as well, since the flag starts out false.
                EXPECT_TRUE(lastShown) << file << " ends with a command";
            }
        }
    }
    // Three languages for each listed dialogue, so the two lists together must name ten.
    EXPECT_EQ(scripts, 30);
}

// The ten manifests load with the engine's reader, list only files that exist, and together list
// every file of the tree once.
TEST(Content, ManifestsListEveryFileOnce)
{
    REQUIRE_CONTENT();
    // Shared by all the manifests, so a file listed in two libraries is caught in the same way as
    // one listed twice in a single library.
    std::set<std::string> listed;
    // The libraries the game loads.
    for (const std::string& lib : ManifestResources::libraries) {
        AssetManifest m = AssetManifest::load((kRoot / "manifest" / (lib + ".json")).string());
        EXPECT_EQ(m.name, lib);
        for (const ManifestEntry& e : m.assets) {
            EXPECT_TRUE(fs::exists(kRoot / e.path)) << e.path;
            EXPECT_TRUE(listed.insert(e.path).second) << e.path << " listed twice";
            // Ids outside the default library must carry its name, as in "assets/week2/" for
            // week2. The default library is exempt.
            if (lib != "default") {
                EXPECT_EQ(e.id.rfind("assets/" + lib + "/", 0), 0u) << e.id;
            }
        }
    }
    for (auto& f : fs::recursive_directory_iterator(kRoot / "assets")) {
        if (f.is_regular_file()) {
            // Made relative to the tree's root, with forward slashes, to have the same form as the
            // manifests' paths; otherwise the lookup below would miss files that are listed.
            const std::string rel = fs::relative(f.path(), kRoot).generic_string();
            // Replays and offset files are the game's own writing, read from disk.
            if (rel.rfind("assets/replays/", 0) == 0 || f.path().extension() == ".offset")
                continue;
            EXPECT_TRUE(listed.count(rel)) << rel << " is in no manifest";
        }
    }
}

// A malformed song catalogue stops the generator with a message naming the file and line.
TEST(Content, BadCatalogueIsReportedWithItsLine)
{
    // The generator is looked for beside the content folder, in tools/. This needs BW_CONTENT_DIR
    // without a trailing slash, since parent_path() would then strip only the slash.
    const fs::path tool = kRoot.parent_path() / "tools" / "bwcontent";
    if (!fs::exists(tool))
        GTEST_SKIP() << "generator not built";
    // The process id keeps test runs that overlap out of each other's folder. Removing the folder
    // first clears what an earlier process with the same id may have left.
    const fs::path base = fs::temp_directory_path() / ("bw-content-bad-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "src");
    const std::pair<const char*, const char*> cases[] = {
        {"song A\nbpm fast\nmotif 0...1...2...3...\n", "songs.txt:2"},
        {"song A\nbpm 120\nmotif 0...1...\n", "songs.txt:3"},
        {"bpm 120\n", "songs.txt:1"},
        {"song A\nbpm 120\n", "has no motif"},
    };
    for (auto& [text, expected] : cases) {
        // The stream is a temporary, destroyed at the end of this statement. The file is thus
        // written out and closed before the generator starts.
        std::ofstream(base / "src" / "songs.txt") << text;
        const std::string cmd = tool.string() + " --out " + (base / "out").string() + " --sources " +
                                (base / "src").string() + " --only charts 2> " + (base / "err").string();
        // A failed exit alone would not prove much, as a command that cannot start also gives a
        // nonzero status. The text looked for in the error output shows that the generator refused
        // for the expected reason.
        EXPECT_NE(std::system(cmd.c_str()), 0) << text;
        EXPECT_NE(readAll(base / "err").find(expected), std::string::npos) << readAll(base / "err");
    }
    fs::remove_all(base);
}

// Two runs with different thread counts write the same bytes.
TEST(Content, GenerationIsDeterministic)
{
    const fs::path tool = kRoot.parent_path() / "tools" / "bwcontent";
    if (!fs::exists(tool))
        GTEST_SKIP() << "generator not built";
    const fs::path base = fs::temp_directory_path() / ("bw-content-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    // Only these groups are generated and compared, so the result says nothing about the others.
    const std::string groups = "texts,charts,notes,icons,video";
    // Run 0 uses one job and run 1 three, each with an output folder named after its number, so
    // work finishing in a different order would show up as differing bytes.
    for (int run = 0; run < 2; ++run) {
        const std::string cmd = tool.string() + " --out " + (base / std::to_string(run)).string() + " --sources " +
                                std::string(BW_SOURCE_DIR) + "/content --jobs " + (run ? "3" : "1") + " --only " +
                                groups + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int files = 0;
    for (auto& f : fs::recursive_directory_iterator(base / "0")) {
        if (!f.is_regular_file())
            continue;
        ++files;
        const fs::path other = base / "1" / fs::relative(f.path(), base / "0");
        ASSERT_TRUE(fs::exists(other)) << other;
        EXPECT_EQ(readAll(f.path()), readAll(other)) << fs::relative(f.path(), base / "0");
    }
    // Without a lower bound, two nearly empty outputs would count as equal and pass.
    EXPECT_GT(files, 100);
    fs::remove_all(base);
}

namespace {

// A rebuild clears out the generator's stale output but keeps what the game and the player wrote:
// replays, offset files, and everything in mods/ (charts the editor saved there).
TEST(ContentOutput, PruneKeepsWhatThePlayerWrote)
{
    const fs::path base = fs::temp_directory_path() / ("bw-content-prune-" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto put = [&](const std::string& rel) {
        fs::create_directories((base / rel).parent_path());
        std::ofstream(base / rel) << "x";
    };
    // The first two paths stand for leftovers of an earlier build and must go. The other four
    // belong to the game or the player and must stay, including a chart and a song inside mods/.
    for (const char* rel : {"assets/data/stale.txt", "manifest/old.json", "assets/replays/run.json",
                            "assets/data/song/0.offset", "mods/introMod/data/song/song.json",
                            "mods/introMod/songs/new/Inst.ogg"})
        put(rel);
    gen::Output out(base.string(), "");
    // Written through the output object before prune() is called, unlike the files put there by
    // hand. That is the difference being tested: kept.txt and stale.txt lie in the same folder,
    // and only the one written in this run survives.
    out.write("assets/data/kept.txt", std::string_view("kept"));
    out.prune();
    EXPECT_FALSE(fs::exists(base / "assets/data/stale.txt"));
    EXPECT_FALSE(fs::exists(base / "manifest/old.json"));
    for (const char* rel : {"assets/data/kept.txt", "assets/replays/run.json", "assets/data/song/0.offset",
                            "mods/introMod/data/song/song.json", "mods/introMod/songs/new/Inst.ogg"})
        EXPECT_TRUE(fs::exists(base / rel)) << rel;
    fs::remove_all(base);
}

}  // namespace
