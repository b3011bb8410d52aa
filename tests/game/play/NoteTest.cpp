/*
 * Checks single notes without a driver or a running song. A note takes its time, colour and links
 * from shared statics and save values when it is built, and its hit state from the song position
 * when update is called. Each test therefore sets the statics first, then builds the note, then
 * updates it. SetUp gives a plain song at 120 bpm, and TearDown clears what it set.
 */
#include <gtest/gtest.h>

#include "app/Conductor.h"
#include "charts/PlayStateChangeables.h"
#include "charts/smTools/SMFile.h"
#include "charts/smTools/SMHeader.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "core/FlxG.h"

namespace {

struct NoteTest : ::testing::Test
{
    void SetUp() override
    {
        FlxG::save.data.clear();
        Conductor::reset();
        // A beat is 60000 / 120 = 500 ms and a step a quarter of that.
        Conductor::changeBPM(120);  // 125 ms per step
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.set("speed", 1);
        PlayState::SONG.set("noteStyle", "normal");
        PlayState::curStage = "stage";
        PlayState::songOffset = 0;
        PlayStateChangeables::scrollSpeed = 1;
    }
    void TearDown() override
    {
        FlxG::save.data.clear();
        PlayState::SONG = Dynamic();
        PlayState::curStage.clear();
        Conductor::reset();
    }
};

TEST_F(NoteTest, NegativeTimeIsPlacedAtZeroButKeepsItsCorrectedTime)
{
    FlxG::save.data.set("offset", 10);
    Note n(-40, 1);
    EXPECT_EQ(n.strumTime, 0);
    // The offset is subtracted from the time as given, -40 - 10 = -50, and only strumTime is held
    // at zero.
    EXPECT_EQ(n.rStrumTime, -50);
    // A note built without a predecessor points to itself, so prevNote is not null here.
    EXPECT_EQ(n.prevNote, &n);

    // An offset saved as text drops the correction instead of spoiling the time.
    FlxG::save.data.set("offset", "ten");
    Note t(300, 0);
    EXPECT_EQ(t.rStrumTime, 300);
}

TEST_F(NoteTest, StepManiaColouringFollowsThePositionInTheBeat)
{
    FlxG::save.data.set("stepMania", true);
    // Eighths of a beat (62.5 ms at 120 bpm): red, green, blue, green, purple, green, blue, green.
    const int expected[8] = {3, 2, 1, 2, 0, 2, 1, 2};
    for (int k = 0; k < 8; ++k) {
        // 1000 ms is exactly beat 2, so k counts eighths from the start of a beat: k = 4 is 1250
        // ms, halfway through, and expects 0.
        Note n(1000 + 62.5 * k, 2);
        EXPECT_EQ(n.originColor, expected[k]) << k;
    }
    // A lane-0 note shown red is turned half a turn to point left.
    Note red(1000, 0);
    EXPECT_EQ(red.originColor, 3);
    EXPECT_EQ(red.localAngle, 180 - 0);
    // Negative positions that are not multiples of eight are purple.
    FlxG::save.data.set("offset", 100);
    // -100 / 62.5 is -1.6, which lands on -2.
    Note early(0, 1);  // rStrumTime -100: step -2
    EXPECT_EQ(early.originColor, 0);
    // Hold pieces take their colour from the piece before them.
    Note piece(1062.5, 2, &red, true);
    // The offset of 100 is still set, so by its own time the piece would sit at 962.5 ms, the 15th
    // eighth, which is green (2). Getting 3 shows that the colour came from the red note.
    EXPECT_EQ(piece.originColor, 3);
}

TEST_F(NoteTest, StepManiaOffsetsThatAreNoNumberShiftNothing)
{
    FlxG::save.data.set("stepMania", true);
    PlayState::isSM = true;
    struct Case
    {
        const char* offset;
        double rStrumTime;
    };
    // "nan" is not a number and "1e999" overflows a double to infinity, so these must leave 1000
    // as it is. "1e300" is finite and is applied; adding 1000 to it is lost in a double's
    // precision, hence 1e300 exactly.
    for (const Case& c : {Case{"-0.4", 1000}, Case{"nan", 1000}, Case{"1e999", 1000}, Case{"-1e999", 1000},
                          Case{"1e300", 1e300}}) {
        PlayState::sm = std::make_shared<SMFile>(std::vector<std::string>{});
        // Must be set before the note is built, since the constructor does the shifting.
        PlayState::sm->header->OFFSET = c.offset;
        Note n(1000, 2);
        EXPECT_DOUBLE_EQ(n.rStrumTime, c.rStrumTime) << c.offset;
        EXPECT_GE(n.originColor, 0) << c.offset;
        EXPECT_LE(n.originColor, 3) << c.offset;
    }
    // A tempo of 0 makes the step infinitely long: the note keeps a colour all the same.
    Conductor::changeBPM(0);
    Note still(1000, 1);
    EXPECT_GE(still.originColor, 0);
    EXPECT_LE(still.originColor, 3);
    // TearDown leaves these two alone; a later test would otherwise build its notes in StepMania
    // mode.
    PlayState::isSM = false;
    PlayState::sm.reset();
}

TEST_F(NoteTest, HitWindows)
{
    Conductor::songPosition = 1000;
    const double z = Conductor::safeZoneOffset;
    struct Case
    {
        double time;
        bool sustain;
        std::string type;
        std::string stage;
        bool hittable;
    };
    // Taking z as 100 for illustration, a plain note at 1099 can be hit and one at 1100 cannot. A
    // hold piece has a shorter reach ahead, so 1051 is refused, but a longer one behind, so 860
    // still counts. A "nightmare" note at 1025 is refused on "stage" yet accepted on "spooky".
    const Case cases[] = {
        {1000 + z - 1, false, "normal", "stage", true},
        {1000 + z, false, "normal", "stage", false},  // strict
        {1000 - z + 1, false, "normal", "stage", true},
        {1000 + z * 0.5 + 1, true, "normal", "stage", false},
        {1000 - z * 1.4, true, "normal", "stage", true},
        {1000 + z * 0.25, false, "nightmare", "stage", false},
        {1000 + z * 0.15, false, "nightmare", "ES2", true},
        {1000 + z * 0.25, false, "nightmare", "spooky", true},
    };
    for (const Case& c : cases) {
        PlayState::curStage = c.stage;
        Note n(c.time, 0, nullptr, c.sustain);
        n.mustPress = true;
        n.noteType = c.type;
        // Type and owner are set after construction, so the window is worked out here, in update,
        // from the values of this case.
        n.update(0);
        EXPECT_EQ(n.canBeHit, c.hittable) << c.time << " " << c.type << " " << c.stage;
    }

    // One millisecond beyond the window on the late side, where the note is given up and faded.
    Note late(1000 - z - 1, 0);
    late.mustPress = true;
    late.update(0);
    EXPECT_TRUE(late.tooLate);
    EXPECT_DOUBLE_EQ(late.alpha, 0.3);

    // mustPress keeps its default here, so the note is not the player's: it cannot be hit, but
    // counts as hit once its time has come.
    Note opponent(1000, 0);
    opponent.update(0);
    EXPECT_FALSE(opponent.canBeHit);
    EXPECT_TRUE(opponent.wasGoodHit);
}

TEST_F(NoteTest, DroppedHoldStaysFadedAndPiecesStretchToOneStep)
{
    Note head(1000, 1);
    Note first(1125, 1, &head, true);
    Note second(1250, 1, &first, true);
    EXPECT_DOUBLE_EQ(second.alpha, 0.6);
    // A dropped piece is faded by update from 0.6 to 0.3.
    first.sustainActive = false;
    first.update(0);
    EXPECT_DOUBLE_EQ(first.alpha, 0.3);
    // With this flag update leaves alpha alone, so a value set by a script is not overwritten on
    // the next frame.
    first.modifiedByLua = true;
    first.alpha = 1;
    first.update(0);
    EXPECT_DOUBLE_EQ(first.alpha, 1);
}

TEST_F(NoteTest, FieldsByName)
{
    Note n(500, 3);
    Dynamic v;
    ASSERT_TRUE(n.getProperty("strumTime", v));
    EXPECT_EQ(v.asFloat(), 500);
    ASSERT_TRUE(n.setProperty("noteType", "sanity"));
    EXPECT_EQ(n.noteType, "sanity");
    ASSERT_TRUE(n.getProperty("swagWidth", v));
    EXPECT_EQ(v.asFloat(), 112);
    // An unknown name is reported through the return value, so callers must check it before using
    // v.
    EXPECT_FALSE(n.getProperty("noSuchField", v));
    // The arguments are the time and then the lane. The caller owns the returned note, hence the
    // unique_ptr.
    std::unique_ptr<Note> made(Note::createInstance({Dynamic(250), Dynamic(2)}));
    EXPECT_EQ(made->noteData, 2);
    EXPECT_EQ(made->noteType, "normal");
}

}  // namespace
