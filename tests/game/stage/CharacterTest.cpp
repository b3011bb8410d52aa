/*
 * Checks how characters are built from their sheets, how one pose gives way to another, and how
 * offsets, cached images and access by name behave. Small sheets are made up through the fixture,
 * and frame names, not pixels, tell which drawings an animation uses. Sheets and offsets have to
 * be registered before a character is constructed, since the constructor loads both and starts the
 * first animation. Timed tests move a character with advance() and look just before and just after
 * a limit. The saved options, the image cache and the antialiasing default are static, so the
 * tests that depend on them set them first.
 */
#include <algorithm>

#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "core/Log.h"
#include "game/stage/CharacterFixtures.h"
#include "graphics/FlxGraphic.h"

namespace {

// Turns an animation into the names of its sheet frames. The animation holds indexes into the
// sheet, so comparing names shows which drawings were picked and in what order, whatever the
// sheet's layout. An unknown animation gives an empty list, which fails any comparison with a
// run() of one or more frames.
std::vector<std::string> frameNames(const FlxSprite& s, const std::string& anim)
{
    std::vector<std::string> out;
    const FlxAnimation* a = s.animation.getByName(anim);
    if (!a)
        return out;
    for (int i : a->frames)
        out.push_back(s.frames()->frames[size_t(i)].name);
    return out;
}

// Expected names for consecutive frame numbers, from first to first + count - 1: run("gf sad", 13)
// covers 0 to 12. The name format is left to the fixture.
std::vector<std::string> run(const std::string& prefix, int count, int first = 0)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(CharacterFixture::frameName(prefix, i));
    return out;
}

// Steps a character by 1/120 s frames until `seconds` have passed.
void advance(FlxSprite& s, double seconds)
{
    const double dt = 1.0 / 120;
    // The 1e-9 absorbs the rounding that builds up in t, which could otherwise cause one update
    // too many. A time that is no whole number of frames rounds up: 0.02 s is 2.4 frames and runs
    // 3 updates.
    for (double t = 0; t < seconds - 1e-9; t += dt)
        s.update(dt);
}

// Adds the sheets that several tests share. Each row is a frame prefix with its frame count, and
// the tests expect these same numbers back.
struct CharacterTest : CharacterFixture
{
    HeadlessDriver driver;

    // The counts add up to 136, the total that one test looks for in the trace, and the 14
    // prefixes match the 14 animations expected of the player. A changed row means changing those
    // expectations too.
    void addPlayerSheet(const std::string& key)
    {
        addCharacterAtlas(key, {{"BF idle dance", 14},
                                {"BF NOTE UP0", 12},
                                {"BF NOTE LEFT0", 12},
                                {"BF NOTE RIGHT0", 12},
                                {"BF NOTE DOWN0", 12},
                                {"BF NOTE UP MISS", 4},
                                {"BF NOTE LEFT MISS", 4},
                                {"BF NOTE RIGHT MISS", 4},
                                {"BF NOTE DOWN MISS", 4},
                                {"BF HEY", 12},
                                {"BF dies", 16},
                                {"BF Dead Loop", 12},
                                {"BF Dead confirm", 14},
                                {"BF idle shaking", 4}});
    }
    // "GF Dancing Beat" is also the beginning of both hair prefixes, so the frames must not get
    // mixed; the test checks that hairBlow has just its own 4. The beat needs all 31 frames,
    // because danceLeft starts on number 30.
    void addGirlfriendSheet(const std::string& key)
    {
        addCharacterAtlas(key, {{"GF Cheer", 12},
                                {"GF left note", 12},
                                {"GF Right Note", 12},
                                {"GF Up Note", 12},
                                {"GF Down Note", 12},
                                {"gf sad", 13},
                                {"GF Dancing Beat", 31},
                                {"GF Dancing Beat Hair blowing", 4},
                                {"GF Dancing Beat Hair Landing", 12},
                                {"GF FEAR", 4}});
    }
    // Key and stem are separate because the frame names do not always repeat the key: "vessa2"
    // uses the stem "VessaP2". There are no miss frames here, only an idle and four directions.
    void addPersonaSheet(const std::string& key, const std::string& stem)
    {
        addCharacterAtlas(key, {{stem + "_Idle", 14},
                                {stem + "_Up", 12},
                                {stem + "_Right", 12},
                                {stem + "_Down", 12},
                                {stem + "_Left", 12}});
    }
    // Notes have 12 frames and misses 4, so a note mistaken for a miss would show in the length as
    // well as in the names.
    void addRapperSheet()
    {
        addCharacterAtlas("Sorrel_Assets", {{"Sorrel idle", 14},
                                            {"Sorrel up note", 12},
                                            {"Sorrel down note", 12},
                                            {"Sorrel left note", 12},
                                            {"Sorrel right note", 12},
                                            {"Sorrel left miss", 4},
                                            {"Sorrel right miss", 4},
                                            {"Sorrel up miss", 4},
                                            {"Sorrel down miss", 4}});
    }
    void addOpponentSheets()
    {
        addCharacterAtlas("Dad_Assets", {{"Dad idle dance", 14},
                                         {"Dad Sing Note UP", 12},
                                         {"Dad Sing Note RIGHT", 12},
                                         {"Dad Sing Note DOWN", 12},
                                         {"Dad Sing Note LEFT", 12}});
        addCharacterAtlas("Monster_Assets", {{"monster idle", 14},
                                             {"monster up note", 12},
                                             {"monster down", 12},
                                             {"Monster left note", 12},
                                             {"Monster Right note", 12}});
        // The duo's sheet has no plain idle. Its dance needs all 15 frames, as danceRight reaches
        // up to number 14.
        addCharacterAtlas("spooky_kids_assets", {{"spooky UP NOTE0", 12},
                                                 {"spooky DOWN note0", 12},
                                                 {"note sing left0", 12},
                                                 {"spooky sing right0", 12},
                                                 {"spooky dance idle", 15},
                                                 {"tessikA 0", 12},
                                                 {"nimbetHic 0", 12}});
    }
};

// --- construction, sides and the player-side exchange ------------------------------------

TEST_F(CharacterTest, PlayerSheetOnEitherSide)
{
    addPlayerSheet("BOYFRIEND");
    // The capture has to be open before the constructor runs, since that is where the frame count
    // is traced.
    TraceCapture traces;
    // A null id falls back to "bf", and with the fourth argument left out isPlayer stays false.
    std::unique_ptr<Character> opponent(Character::createInstance({0, 0, Dynamic()}));
    EXPECT_EQ(opponent->curCharacter, "bf");
    EXPECT_FALSE(opponent->isPlayer);
    // This sheet is mirrored on the opponent's side and plain on the player's, the reverse of
    // "vessa" in the next test.
    EXPECT_TRUE(opponent->flipX);
    EXPECT_EQ(opponent->animation.name(), "idle");
    // The atlas's frame count.
    EXPECT_NE(std::find(traces.lines.begin(), traces.lines.end(), "136"), traces.lines.end());

    Boyfriend player(0, 0);
    EXPECT_TRUE(player.isPlayer);
    EXPECT_FALSE(player.flipX);
    EXPECT_EQ(frameNames(player, "singLEFT"), run("BF NOTE LEFT0", 12));
    EXPECT_EQ(frameNames(player, "singRIGHT"), run("BF NOTE RIGHT0", 12));
    // The sing prefix ends in "0" so the miss frames stay out of it.
    EXPECT_EQ(frameNames(player, "singUPmiss"), run("BF NOTE UP MISS", 4));
    // One animation for each of the 14 prefixes in addPlayerSheet.
    EXPECT_EQ(player.animation.getNameList().size(), 14u);
    EXPECT_FALSE(player.animation.getByName("deathLoop")->looped);
    EXPECT_TRUE(player.animation.getByName("scared")->looped);

    // The scared sheet differs only in its key and offsets id.
    addPlayerSheet("bfScared");
    // Two names are in play: the sheet is found under "bfScared", the offsets under the character
    // id "bf-scared".
    addOffsets("bf-scared", "idle 3 4");
    Boyfriend scared(0, 0, "bf-scared");
    EXPECT_EQ(scared.animation.getNameList(), player.animation.getNameList());
    EXPECT_EQ(scared.animOffsets.at("idle"), (std::array<double, 2>{3, 4}));
}

// On the player's side such an id is mirrored, which turns a drawing of a right pose into a left
// one. The frames of singLEFT and singRIGHT therefore trade places, while the animation names stay
// as they are.
TEST_F(CharacterTest, NonPlayerIdsTradeTheirSidesOnThePlayersSide)
{
    addPersonaSheet("vessa", "Vessa");
    addPersonaSheet("vessa2", "VessaP2");
    // A different number in each offsets file shows which one was read: 1 for the opponent, 9 for
    // the same id as the player, 2 for the second id.
    addOffsets("vessa", "singLEFT 1 1");
    addOffsets("vessaP1", "singLEFT 9 9");
    addOffsets("vessa2", "singLEFT 2 2");

    Character opponent(0, 0, "vessa");
    EXPECT_FALSE(opponent.flipX);
    EXPECT_EQ(frameNames(opponent, "singLEFT"), run("Vessa_Left", 12));
    EXPECT_EQ(opponent.animOffsets.at("singLEFT")[0], 1);
    EXPECT_TRUE(opponent.animation.getByName("idle")->looped);

    Boyfriend player(0, 0, "vessa");
    EXPECT_TRUE(player.flipX);
    EXPECT_EQ(frameNames(player, "singLEFT"), run("Vessa_Right", 12));
    EXPECT_EQ(frameNames(player, "singRIGHT"), run("Vessa_Left", 12));
    EXPECT_EQ(player.animation.getByName("singLEFT")->name, "singLEFT");
    // The player's side reads "vessaP1" instead of "vessa". The entry is still found under
    // singLEFT, because only the frames were exchanged.
    EXPECT_EQ(player.animOffsets.at("singLEFT")[0], 9);

    Boyfriend second(0, 0, "vessa2");
    EXPECT_EQ(second.animOffsets.at("singLEFT")[0], 2);
    EXPECT_EQ(frameNames(second, "singLEFT"), run("VessaP2_Right", 12));
}

TEST_F(CharacterTest, RapperSidesAreCrossedOnBothSides)
{
    addRapperSheet();
    Character opponent(0, 0, "sorrel");
    EXPECT_TRUE(opponent.flipX);
    // The mirrored opponent gets the right-hand drawings for singLEFT straight from the table, for
    // notes and misses alike.
    EXPECT_EQ(frameNames(opponent, "singLEFT"), run("Sorrel right note", 12));
    EXPECT_EQ(frameNames(opponent, "singLEFTmiss"), run("Sorrel right miss", 4));
    // Looping is set per animation, even within the misses: the up miss repeats, the left miss
    // runs once.
    EXPECT_TRUE(opponent.animation.getByName("singUPmiss")->looped);
    EXPECT_FALSE(opponent.animation.getByName("singLEFTmiss")->looped);

    // As the player the table builds the sides uncrossed, then the player-side exchange crosses them.
    Boyfriend player(0, 0, "sorrel");
    EXPECT_FALSE(player.flipX);
    EXPECT_EQ(frameNames(player, "singLEFT"), run("Sorrel right note", 12));
    EXPECT_EQ(frameNames(player, "singRIGHTmiss"), run("Sorrel left miss", 4));
}

// An id without an entry still gives an object, with no frames and no animations. Playing,
// dancing, updating and drawing must then cope with having nothing to show, on either side.
TEST_F(CharacterTest, IdsWithoutAnEntryBuildNothingAndNeverFail)
{
    for (const std::string& id : Character::tableIds())
        EXPECT_TRUE(Character::tableEntry(id)) << id;
    EXPECT_FALSE(Character::tableEntry("BF"));  // matched exactly
    for (const char* id : {"gf-pixel", "gf-car", "gf-brisell", "bf-pixel-dead", "nobody"}) {
        SCOPED_TRACE(id);
        Character c(10, 20, id);
        Boyfriend b(0, 0, id);
        // The cast gives both list elements the type Character*; with two different pointer types
        // the loop would not compile.
        for (Character* ch : {&c, static_cast<Character*>(&b)}) {
            EXPECT_EQ(ch->numFrames(), 0);
            EXPECT_TRUE(ch->animation.getNameList().empty());
            // Starts from a non-zero offset, so the 0 below proves that playAnim cleared it
            // although the animation does not exist.
            ch->offset.set(5, 5);
            ch->playAnim("singLEFT", true);
            EXPECT_EQ(ch->offset.x, 0);
            ch->dance();
            // Far beyond the longest hold limit tested below, 0.915 s, so a return to dancing
            // would be overdue in the updates that follow.
            ch->holdTimer = 10;
            advance(*ch, 0.1);
            ch->draw();
        }
    }
}

// --- hold limit, dancing, hair -------------------------------------------------------------

TEST_F(CharacterTest, OpponentsFallBackAfterTheirHoldLimit)
{
    addOpponentSheets();
    addPersonaSheet("vessa", "Vessa");
    // At 100 bpm a beat lasts 600 ms and a step 150 ms. The limits below rest on this: 0.6 s is 4
    // steps and 0.915 s is 6.1 steps.
    ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 150);  // 100 bpm
    struct Case
    {
        const char* id;
        double limit;
        // The animation expected after the limit. The duo goes to danceLeft because its
        // constructor has already danced to the right.
        const char* rest;
    };
    for (const Case& k : {Case{"dad", 0.915, "idle"}, Case{"monster", 0.6, "idle"}, Case{"vessa", 0.6, "idle"},
                          Case{"spooky", 0.6, "danceLeft"}}) {
        SCOPED_TRACE(k.id);
        Character c(0, 0, k.id);
        c.playAnim("singUP", true);
        c.holdTimer = 0;
        // Looks on both sides of the limit. For 0.6 s, the first call runs 70 updates (0.583 s)
        // and the second 4 more (0.617 s), so the pose has to end within those four.
        advance(c, k.limit - 0.02);
        EXPECT_EQ(c.animation.name(), "singUP");
        advance(c, 0.03);
        EXPECT_EQ(c.animation.name(), k.rest);
        EXPECT_EQ(c.holdTimer, 0);
    }

    // A reset on each note keeps the pose.
    Character dad(0, 0, "dad");
    dad.playAnim("singLEFT", true);
    // The four notes last 3.2 s together, well over dad's 0.915 s, but no single stretch of 0.8 s
    // reaches it.
    for (int note = 0; note < 4; ++note) {
        dad.holdTimer = 0;
        advance(dad, 0.8);
    }
    EXPECT_EQ(dad.animation.name(), "singLEFT");
}

// Two seconds is longer than the limits above, yet the pose stays and the timer has not moved. For
// this id a plain Character does neither the counting nor the return; a Boyfriend does count, as a
// later test shows.
TEST_F(CharacterTest, PlayerIdsAreLeftToThePlayState)
{
    addPlayerSheet("BOYFRIEND");
    Character bf(0, 0, "bf");
    bf.playAnim("singUP", true);
    advance(bf, 2);
    EXPECT_EQ(bf.animation.name(), "singUP");
    EXPECT_EQ(bf.holdTimer, 0);
}

TEST_F(CharacterTest, GirlfriendDanceSidesAndHair)
{
    // Both ids get the same frames under their own keys, so the differences found below come from
    // the id and not from the art.
    addGirlfriendSheet("GF_assets");
    addGirlfriendSheet("GF_sus");
    Character gf(0, 0, "gf");
    EXPECT_EQ(gf.animation.name(), "danceRight");  // the constructor's dance
    EXPECT_TRUE(gf.danced);
    EXPECT_EQ(gf.animation.getByName("danceLeft")->numFrames(), 16);
    EXPECT_EQ(frameNames(gf, "danceLeft").front(), "GF Dancing Beat0030");
    EXPECT_EQ(frameNames(gf, "hairBlow"), run("GF Dancing Beat Hair blowing", 4));
    EXPECT_EQ(frameNames(gf, "sad"), run("gf sad", 13));

    // dance() turns danced over and plays danceRight when it becomes true. After the constructor
    // it is true, and singLEFT leaves it so: the next dance makes it false (left), the one after
    // true (right). singUP then flips it to false, so the following dance lands on the right
    // again.
    gf.playAnim("singLEFT");
    gf.dance();
    EXPECT_EQ(gf.animation.name(), "danceLeft");
    gf.dance();
    EXPECT_EQ(gf.animation.name(), "danceRight");
    gf.playAnim("singUP");  // flips the side back: the same pose again
    gf.dance();
    EXPECT_EQ(gf.animation.name(), "danceRight");

    // dance() must not cut off the hair animations. hairFall has to come last, because the lines
    // after the loop wait for it to run out.
    for (const char* hair : {"hairBlow", "hairFall"}) {
        gf.playAnim(hair, true);
        gf.dance();
        EXPECT_EQ(gf.animation.name(), hair);
    }
    // hairFall has 12 frames at 24 a second, so it lasts 0.5 s.
    advance(gf, 12.0 / 24 + 0.05);  // hairFall runs out...
    gf.update(1.0 / 120);           // ...and the next update starts the dance
    EXPECT_EQ(gf.animation.name(), "danceRight");

    Character sus(0, 0, "gf-sus");
    EXPECT_EQ(sus.animation.name(), "danceRight");
    // For this id singing leaves the side alone, and hairFall is a place to stay: neither a second
    // of updates nor a call to dance() leaves it, though its frames have run out.
    const bool side = sus.danced;
    sus.playAnim("singLEFT");
    EXPECT_EQ(sus.danced, side);
    sus.playAnim("hairFall", true);
    advance(sus, 1);
    sus.dance();
    EXPECT_EQ(sus.animation.name(), "hairFall");
}

TEST_F(CharacterTest, DuoDancesWithoutAnIdle)
{
    addOpponentSheets();
    Character spooky(0, 0, "spooky");
    EXPECT_EQ(spooky.animation.name(), "danceRight");
    // The dance takes every second frame, here 8, 10, 12 and 14.
    EXPECT_EQ(frameNames(spooky, "danceRight"),
              (std::vector<std::string>{"spooky dance idle0008", "spooky dance idle0010", "spooky dance idle0012",
                                        "spooky dance idle0014"}));
    EXPECT_EQ(spooky.animation.getByName("danceLeft")->frameRate, 12);
    // The duo has no "idle", so the request changes nothing and danceRight stays current.
    spooky.playAnim("idle");
    EXPECT_EQ(spooky.animation.name(), "danceRight");
    spooky.dance();
    EXPECT_EQ(spooky.animation.name(), "danceLeft");
    // It would be the right side's turn now; in debugMode dance() does nothing, so the left pose
    // stays.
    spooky.debugMode = true;
    spooky.dance();
    EXPECT_EQ(spooky.animation.name(), "danceLeft");
}

// --- the player's own returns --------------------------------------------------------------

TEST_F(CharacterTest, PlayerLeavesFinishedMissAndDeathAnimations)
{
    addPlayerSheet("BOYFRIEND");
    Boyfriend bf(0, 0);
    bf.playAnim("singLEFTmiss", true);
    int updates = 0;
    bool wasFinished = false;
    // The cap of 100 updates, about 0.83 s, ends the loop even if the miss is never left.
    while (bf.animation.name() == "singLEFTmiss" && updates < 100) {
        // Read before the update, so after the loop it holds the state the miss was in when that
        // last update left it.
        wasFinished = bf.animation.finished();
        bf.update(1.0 / 120);
        ++updates;
    }
    // Only once the miss has finished, and straight into the idle's eleventh frame.
    EXPECT_TRUE(wasFinished);
    EXPECT_EQ(bf.animation.name(), "idle");
    EXPECT_EQ(bf.animation.curAnim->curFrame, 10);

    bf.playAnim("firstDeath", true);
    // 16 frames at 24 a second take 0.67 s; the check comes 0.1 s later, after the switch to
    // deathLoop.
    advance(bf, 16.0 / 24 + 0.1);
    EXPECT_EQ(bf.animation.name(), "deathLoop");
    // Despite its name deathLoop does not repeat, and once it has ended nothing takes its place.
    advance(bf, 1);
    EXPECT_TRUE(bf.animation.finished());  // one run only
    EXPECT_EQ(bf.animation.name(), "deathLoop");

    // The hold timer follows the current animation.
    bf.playAnim("singUP", true);
    // These 30 updates are added up one by one, hence the tolerance in the comparison. The timer
    // grows while a sing pose is current, and a single update in another pose clears it.
    advance(bf, 0.25);
    EXPECT_NEAR(bf.holdTimer, 0.25, 1e-9);
    bf.playAnim("hey", true);
    bf.update(1.0 / 120);
    EXPECT_EQ(bf.holdTimer, 0);

    bf.debugMode = true;
    // In debugMode the timer is neither advanced nor cleared, and the finished miss is not left.
    // Without it, 0.5 would have changed and the idle would be back.
    bf.holdTimer = 0.5;
    bf.playAnim("singDOWNmiss", true);
    advance(bf, 1);
    EXPECT_EQ(bf.holdTimer, 0.5);
    EXPECT_EQ(bf.animation.name(), "singDOWNmiss");
}

// On the player's side the limit is 2 steps of 150 ms, 0.3 s, half of what the same id gets as an
// opponent. 0.29 s runs 35 updates (0.292 s) and 0.02 s runs 3 more (0.317 s).
TEST_F(CharacterTest, NonPlayerIdOnThePlayersSideReturnsAfterTwoSteps)
{
    addPersonaSheet("vessa", "Vessa");
    Boyfriend vessa(0, 0, "vessa");
    vessa.playAnim("singUP", true);
    advance(vessa, 0.29);
    EXPECT_EQ(vessa.animation.name(), "singUP");
    advance(vessa, 0.02);
    EXPECT_EQ(vessa.animation.name(), "idle");
}

// --- offsets -------------------------------------------------------------------------------

TEST_F(CharacterTest, OffsetValues)
{
    struct Case
    {
        const char* field;
        int value;
    };
    // A field is read from the front for as long as it makes a number: "12px" gives 12, and "5.9"
    // is cut, not rounded. Hex counts only when the field starts with its prefix, so "-0x10" stops
    // after "-0" and gives 0. Text without a number gives 0, and a number that is too large ends
    // at the largest 32-bit int.
    for (const Case& c : {Case{"0x10", 16}, {"0X1f", 31}, {"0xg", 0}, {"5.9", 5}, {"-5.9", -5}, {"-7", -7},
                          {"+3", 3}, {"", 0}, {"abc", 0}, {"12px", 12}, {"-", 0}, {"-0x10", 0},
                          {"99999999999", 2147483647}}) {
        EXPECT_EQ(Character::parseOffsetValue(c.field), c.value) << c.field;
    }
}

TEST_F(CharacterTest, OffsetsFileAndPlayAnim)
{
    addPersonaSheet("vessa", "Vessa");
    // Binary mode hands over the file's CR characters unchanged, so that dropping them is left to
    // the code under test.
    std::ifstream in(std::string(BW_FIXTURES_DIR) + "/characters/vessaOffsets.txt", std::ios::binary);
    addOffsets("vessa", std::string(std::istreambuf_iterator<char>(in), {}));
    Character c(0, 0, "vessa");
    const std::map<std::string, std::array<double, 2>, std::less<>> expected = {
        {"idle", {16, 5}},     // hex and a cut fraction, surrounding blanks and CR dropped
        {"singUP", {0, 0}},    // a name alone
        {"singDOWN", {0, 3}},  // two spaces: the values move one field right
        {"singLEFT", {-4, 2}}, // a later line wins
        {"singRIGHT", {7, 0}},
        {"", {0, 0}},          // an empty line is an entry for the empty name
    };
    // The whole table is compared, so an extra or lost entry fails as well as a wrong value.
    EXPECT_EQ(c.animOffsets, expected);
    EXPECT_EQ(c.offset.x, 16);  // the start animation took its offset
    c.playAnim("singLEFT");
    EXPECT_EQ(c.offset.x, -4);
    EXPECT_EQ(c.offset.y, 2);
    // Without an entry the offset returns to 0, 0 and does not keep the -4, 2 of the pose before.
    c.animOffsets.erase("singUP");
    c.playAnim("singUP");
    EXPECT_EQ(c.offset.x, 0);
    EXPECT_EQ(c.offset.y, 0);
    // A left-out second value counts as 0. The 1.5 is stored as given, while values from a file
    // are cut to whole numbers.
    c.addOffset("singUP", 1.5);
    EXPECT_EQ(c.animOffsets.at("singUP"), (std::array<double, 2>{1.5, 0}));

    // A missing offsets file leaves the table empty.
    addPersonaSheet("vessa2", "VessaP2");
    Character none(0, 0, "vessa2");
    EXPECT_TRUE(none.animOffsets.empty());
}

// --- the start-up image cache --------------------------------------------------------------

TEST_F(CharacterTest, CharacterSheetsUseTheImageCacheAndFallBackToTheFile)
{
    addPlayerSheet("BOYFRIEND");
    addPersonaSheet("vessa", "Vessa");
    FlxG::save.data.set("cacheImages", true);

    // Switched on after start-up: the cache lacks the key and the file is loaded.
    Character uncached(0, 0, "bf");
    ASSERT_NE(uncached.graphic(), nullptr);
    // The sheet image made by the fixture is 8 wide and the cached one below is 16, so the two
    // cannot be confused.
    EXPECT_EQ(uncached.graphic()->width(), 8);
    EXPECT_EQ(uncached.animation.getByName("idle")->numFrames(), 14);

    auto bitmap = std::make_shared<BitmapData>(16, 16);
    FlxGraphic* cached = FlxG::bitmap.add(bitmap, "cached-bf");
    cached->persist = true;
    Caching::bitmapData["BOYFRIEND"] = cached;
    // The same graphic is also entered under "vessa", so the check on the plain sheet below would
    // fail if that sheet were looked up in the cache.
    Caching::bitmapData["vessa"] = cached;
    Character fromCache(0, 0, "bf");
    EXPECT_EQ(fromCache.graphic(), cached);
    // Only the image comes from the cache; the 14 idle frames still come from the atlas.
    EXPECT_EQ(fromCache.animation.getByName("idle")->numFrames(), 14);

    // Plain sheets never use the cache.
    Character plain(0, 0, "vessa");
    ASSERT_NE(plain.graphic(), nullptr);
    EXPECT_NE(plain.graphic(), cached);

    // The entry is still in the cache, but with the option off it is passed over.
    FlxG::save.data.set("cacheImages", false);
    Character off(0, 0, "bf");
    EXPECT_NE(off.graphic(), cached);
}

TEST_F(CharacterTest, AntialiasingOnlyEverSwitchedOn)
{
    addPlayerSheet("BOYFRIEND");
    // Static and shared with other tests, so it is put back at the end. The EXPECT checks carry on
    // after a failure, which means the restoring line is still reached.
    const bool engineDefault = FlxSprite::defaultAntialiasing;
    FlxG::save.data.set("antialiasing", true);
    EXPECT_TRUE(Character(0, 0, "bf").antialiasing);
    FlxG::save.data.set("antialiasing", false);
    // With the option off, a default of true has to survive: the option can add smoothing but not
    // take it away.
    FlxSprite::defaultAntialiasing = true;
    EXPECT_TRUE(Character(0, 0, "bf").antialiasing);
    FlxSprite::defaultAntialiasing = engineDefault;
}

// --- reflection ----------------------------------------------------------------------------

TEST_F(CharacterTest, ReachableByName)
{
    addPlayerSheet("BOYFRIEND");
    addOffsets("bf", "singUP 4 5");
    // With only a position given, the id falls back to "bf".
    std::unique_ptr<Boyfriend> bf(Boyfriend::createInstance({100, 50}));
    EXPECT_EQ(bf->reflectTable().className(), "Boyfriend");
    EXPECT_EQ(bf->x, 100);
    EXPECT_EQ(bf->curCharacter, "bf");
    Dynamic result;
    // A call by name has the same effect as a direct one, including the offset from the "singUP 4
    // 5" line.
    ASSERT_TRUE(bf->callMethod("playAnim", {"singUP", true, false}, result));
    EXPECT_EQ(bf->animation.name(), "singUP");
    EXPECT_EQ(bf->offset.x, 4);
    ASSERT_TRUE(bf->setProperty("holdTimer", 0.25));
    EXPECT_EQ(bf->holdTimer, 0.25);
    ASSERT_TRUE(bf->setProperty("stunned", true));
    EXPECT_TRUE(bf->stunned);
    Dynamic offsets;
    ASSERT_TRUE(bf->getProperty("animOffsets", offsets));
    // The offsets come out as a record of pairs by animation name; index 1 is the y value.
    EXPECT_EQ(offsets["singUP"][1], Dynamic(5));
    for (const char* field : {"debugMode", "isPlayer", "curCharacter", "danced", "x", "flipX"})
        EXPECT_TRUE(bf->hasProperty(field)) << field;
    // Called with no arguments at all, although addOffset, for one, takes a name and values.
    // Missing arguments must not make the call fail.
    for (const char* method : {"addOffset", "dance", "loadOffsetFile", "update"})
        EXPECT_TRUE(bf->callMethod(method, {}, result)) << method;

    // The fourth argument sets isPlayer, and an id without a table entry is accepted here too.
    std::unique_ptr<Character> c(Character::createInstance({1, 2, "nobody", true}));
    EXPECT_EQ(c->reflectTable().className(), "Character");
    EXPECT_TRUE(c->isPlayer);
}

}  // namespace
