/*
 * Drives the chart editor headlessly and checks what its clicks, keys and direct calls do to the
 * chart document, the drawn grid and the music. Small builders make a chart from plain note
 * entries, and the fixture writes a silent song for it, opens an editor on it and steps the
 * driver. Input takes effect only when the driver steps, while editor methods called directly act
 * at once, so many tests mix both. The chart, the play state's song and the section-start values
 * are statics that outlive an editor, so they are cleared around each test. Expected times follow
 * from the tempo: at 100 bpm a step is 150 ms and a 16-step section 2400 ms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/Conductor.h"
#include "charts/Song.h"
#include "editor/ChartingState.h"
#include "play/Note.h"
#include "audio/FlxSound.h"
#include "core/Log.h"
#include "engine/audio/TestAudio.h"
#include "game/screens/ScreensTestEnv.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "ui/FlxUI.h"
#include "ui/FlxUISaveDialog.h"
#include "util/FileSystem.h"
#include "util/Json.h"

namespace {

// Makes a note as the three-element array [time in ms, lane, sustain in ms]. It has no type: a
// test that needs one pushes it as a fourth element.
Dynamic entry(double t, int lane, double sus = 0)
{
    Dynamic e = Dynamic::array();
    e.push(Dynamic::number(t));
    e.push(lane);
    e.push(Dynamic::number(sus));
    return e;
}

// The tempo flag is derived from the number: a bpm above 0 marks the section as a tempo change,
// and the default 0 stores bpm 0 with the flag off. A test that wants the flag on with tempo 0 has
// to set it afterwards.
Dynamic section(std::vector<Dynamic> notes = {}, bool mustHit = true, int length = 16, double bpm = 0)
{
    Dynamic s = Dynamic::record();
    Dynamic n = Dynamic::array();
    for (auto& e : notes) n.push(e);
    s.set("sectionNotes", n);
    s.set("lengthInSteps", length);
    s.set("mustHitSection", mustHit);
    s.set("changeBPM", bpm > 0);
    s.set("bpm", Dynamic::number(bpm));
    s.set("altAnim", false);
    return s;
}

// The song name must stay "editor-test", since SetUp writes the audio under that folder. The notes
// array holds just the sections given; the editor appends one more when it opens, so counts in the
// tests are one higher.
Dynamic chart(double bpm, std::vector<Dynamic> sections)
{
    Dynamic c = Dynamic::record();
    c.set("song", "editor-test");
    Dynamic notes = Dynamic::array();
    for (auto& s : sections) notes.push(s);
    c.set("notes", notes);
    c.set("bpm", Dynamic::number(bpm));
    c.set("player1", "bf");
    c.set("player2", "dad");
    return c;
}

// Flattens a section's notes to rows of time, lane and sustain, in document order, so that a whole
// section compares in one line. A fourth element is dropped, so a note's type has to be checked
// separately.
std::vector<std::vector<double>> entries(const Dynamic& sec)
{
    std::vector<std::vector<double>> out;
    for (const Dynamic& e : sec.get("sectionNotes").elements()) out.push_back({e.at(0).asFloat(), e.at(1).asFloat(), e.at(2).asFloat()});
    return out;
}

using Rows = std::vector<std::vector<double>>;

struct ChartingStateTest : ::testing::Test
{
    ScreensTestEnv env;
    std::unique_ptr<HeadlessDriver> driver;

    void SetUp() override
    {
        // A chart left in the static by an earlier editor must not leak into this test.
        ChartingState::_song = Dynamic();
        // 30 s of mono silence at 8000 samples a second. That is longer than the furthest position
        // the tests seek to, 12000 ms for section 5 at 100 bpm.
        std::vector<float> silence(size_t(30 * 8000), 0.0f);
        auto ogg = testaudio::encodeOgg(silence, 1, 8000);
        for (const char* f : {"Inst", "Voices"}) {
            const std::string id = std::string("assets/songs/editor-test/") + f + ".ogg";
            std::filesystem::create_directories(env.cwd.path() / "assets/songs/editor-test");
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before an editor can read it.
            std::ofstream(env.cwd.path() / id, std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
            songs.name = "songs";
            songs.assets.push_back({id, id, Assets::typeForPath(id), -1});
        }
        Assets::addLibrary(songs);
    }
    void TearDown() override
    {
        // The driver goes first, so that no editor is still running on the mods and statics when
        // they are cleared.
        driver.reset();
        Assets::clearMods();
        ChartingState::_song = Dynamic();
        PlayState::sectionStart = false;
        PlayState::sectionStartPoint = 0;
        PlayState::sectionStartTime = 0;
    }

    // Hands the song over through PlayState::SONG, as the game does, and steps once so that the
    // editor is built before the test looks at it. An empty song makes the editor start its own
    // default chart. A second call replaces the driver, so pointers taken from the earlier editor
    // must not be used any more.
    ChartingState* open(Dynamic song = Dynamic())
    {
        PlayState::SONG = song;
        driver = std::make_unique<HeadlessDriver>(new ChartingState());
        driver->step();
        return editor();
    }
    // Gives null once the driver has moved on to another kind of state, so tests that may switch
    // states check the result first.
    ChartingState* editor() const { return dynamic_cast<ChartingState*>(driver->state()); }
    const Dynamic& sec(size_t i) const { return ChartingState::_song.get("notes").at(i); }
    // A left click at screen pixels.
    void click(double x, double y)
    {
        // Press and release each get a step of their own. With both in one step the widgets would
        // not see the button go down and come up as separate events.
        driver->mouseMove(x, y);
        driver->mouseButton(0, true);
        driver->step();
        driver->mouseButton(0, false);
        driver->step();
    }

    AssetManifest songs;
};

// Without a song the editor makes a chart named "Test" at 150 bpm with one section. A chart handed
// over with two sections comes out with three, the last one empty, 16 steps long and pointed at
// the player.
TEST_F(ChartingStateTest, OpeningAppendsOneEmptySection)
{
    ChartingState* e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(ChartingState::_song.get("song").asString(), "Test");
    EXPECT_EQ(ChartingState::_song.get("bpm").asFloat(), 150);
    EXPECT_EQ(ChartingState::_song.get("notes").size(), 1u);

    open(chart(100, {section({entry(0, 1)}), section()}));
    ASSERT_EQ(ChartingState::_song.get("notes").size(), 3u);
    EXPECT_EQ(sec(2).get("lengthInSteps").asInt(), 16);
    EXPECT_TRUE(sec(2).get("mustHitSection").asBool());
    EXPECT_EQ(sec(2).get("sectionNotes").size(), 0u);
    // The editor works on the very chart it was given, so the appended section shows up in the
    // play state's song too.
    EXPECT_TRUE(ChartingState::_song.sameAs(PlayState::SONG));
    ASSERT_TRUE(FlxG::sound.music);
    // The music is loaded but paused on opening, which lets the tests set its time by hand.
    EXPECT_FALSE(FlxG::sound.music->playing());
    EXPECT_GT(FlxG::sound.music->length(), 0);
}

// At 100 bpm each of the first two sections lasts 16 x 150 = 2400 ms. Section 2 switches to 200
// bpm, where a step is 75 ms, so it lasts 1200 ms and section 3 starts at 4800 + 1200 = 6000. The
// change counts from the start of its own section: section 2 still begins at 4800.
TEST_F(ChartingStateTest, SectionStartFollowsTempoChanges)
{
    ChartingState* e = open(chart(100, {section(), section(), section({}, true, 16, 200), section()}));
    const std::vector<double> expected = {0, 2400, 4800, 6000};
    for (int i = 0; i < 4; ++i) {
        // Set directly, so that only the start-time sum is tested and no section change runs with
        // it.
        e->curSection = i;
        EXPECT_DOUBLE_EQ(e->sectionStartTime(), expected[size_t(i)]) << i;
    }
}

TEST_F(ChartingStateTest, GridPlacesNotesAndSustains)
{
    // 120 bpm: 125 ms a step, a 16-step section lasts 2000 ms; section 1 starts at 2000.
    ChartingState* e = open(chart(120, {section(), section({entry(2500, 6, 250), entry(1900, 1), entry(4000, 2)})}));
    e->changeSection(1);
    ASSERT_EQ(e->curRenderedNotes->length(), 3);
    Note* a = e->curRenderedNotes->members[0];
    // 2500 is 500 ms into the section, which is 4 steps of 125 ms at 40 px a step: y = 160. Lane 6
    // gives x = 6 x 40 = 240.
    EXPECT_EQ(a->y, 160);
    EXPECT_EQ(a->x, 240);
    EXPECT_EQ(a->rawNoteData, 6);
    // The raw lane runs from 0 to 7 over both sides, while noteData is the lane within a side: 6 %
    // 4 = 2.
    EXPECT_EQ(a->noteData, 2);
    EXPECT_LT(e->curRenderedNotes->members[1]->y, 0);   // before the section: above the grid
    EXPECT_EQ(e->curRenderedNotes->members[2]->y, 0);   // one section later: wraps to the top
    // Only the first entry has a sustain, so only it gets a tail: 250 ms is 2 steps, 80 px.
    ASSERT_EQ(e->curRenderedSustains->length(), 1);
    EXPECT_EQ(e->curRenderedSustains->members[0]->height, 80);

    // Finer subdivisions must not change the size of the grid: it stays 16 steps x 40 = 640 high
    // and 8 lanes x 40 = 320 wide.
    e->subDivisions = 2;
    e->updateGrid();
    EXPECT_EQ(e->gridBG->height, 640);
    e->subDivisions = 3;
    e->updateGrid();
    EXPECT_EQ(e->gridBG->width, 320);
}

// The new note's time comes from the cell's y and its lane from the mouse's x. Section 3 at 120
// bpm starts at 6000 ms, so y = 0 gives 6000, and x = 45 falls in the second 40 px column, lane 1.
TEST_F(ChartingStateTest, AddNoteAtCursorSelectsMirrorsAndAutosaves)
{
    ChartingState* e = open(chart(120, {section(), section(), section(), section()}));
    e->changeSection(3);
    e->dummyArrow->y = 0;
    FlxG::mouse.x = 45;
    e->addNote();
    const Dynamic& notes = sec(3).get("sectionNotes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Json::stringify(notes.at(0)), "[6000,1,0,\"normal\"]");
    // The selection is the chart's own entry and not a copy, so later edits to the selected note
    // reach the document.
    EXPECT_TRUE(e->curSelectedNote.sameAs(notes.at(0)));

    const std::string saved = FlxG::save.data.get("autosave").asString();
    // The autosave is compact JSON on a single line, unlike the indented file the save dialog
    // writes.
    EXPECT_EQ(saved.find('\n'), std::string::npos);
    EXPECT_TRUE(Song::parseJSONshit(saved).get("notes").at(3).get("sectionNotes").size() == 1);

    // TAB mirrors into the other side, as a plain three-element entry that is not selected.
    driver->keyDown(FlxKey::TAB);
    driver->step();
    e->dummyArrow->y = 0;  // the step placed the cell wherever the mouse was left
    // x = 245 lies in lane 6, whose mirror on the other side is lane 2. Both notes are added,
    // which brings the section from one note to three, with the mirrored one last.
    FlxG::mouse.x = 245;
    e->addNote();
    driver->keyUp(FlxKey::TAB);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(Json::stringify(notes.at(2)), "[6000,2,0]");
    EXPECT_TRUE(e->curSelectedNote.sameAs(notes.at(1)));

    // Deleting and clearing never write the autosave.
    FlxG::save.data.set("autosave", "untouched");
    e->deleteNote(e->curRenderedNotes->members[0]);
    e->clearSection();
    EXPECT_EQ(FlxG::save.data.get("autosave").asString(), "untouched");
}

// Lanes 2 and 6 both have noteData 2 and two of the notes share the time 300. Only a match on the
// full lane tells them apart, so lane 2 at 300 and lane 6 at 600 must both survive.
TEST_F(ChartingStateTest, DeleteMatchesTimeAndFullLane)
{
    ChartingState* e = open(chart(100, {section({entry(300, 2), entry(300, 6), entry(600, 6)})}));
    Note* lane6 = e->curRenderedNotes->members[1];
    e->deleteNote(lane6);
    EXPECT_EQ(entries(sec(0)), (Rows{{300, 2, 0}, {600, 6, 0}}));
    // lastNote still points at the sprite of the removed note after the grid has been redrawn, so
    // that sprite must outlive the redraw.
    EXPECT_EQ(e->lastNote, lane6);
    EXPECT_EQ(lane6->strumTime, 300);  // still readable after the redraw
}

TEST_F(ChartingStateTest, SustainStepsNeverGoBelowZero)
{
    ChartingState* e = open(chart(100, {section()}));
    e->changeNoteSustain(150);  // nothing selected: nothing happens
    // At 100 bpm, 80 px down is 2 steps, so the note lands at 300 ms, and x = 10 puts it in lane
    // 0.
    e->dummyArrow->y = 80;
    FlxG::mouse.x = 10;
    e->addNote();
    driver->pressKey(FlxKey::E);
    driver->pressKey(FlxKey::E);
    EXPECT_EQ(e->curSelectedNote.at(2).asFloat(), 300);
    EXPECT_EQ(e->stepperSusLength, 300);
    // Each key press moves the sustain by one step of 150 ms. Two presses of E gave 300, and three
    // of Q go 150, 0 and then stay at 0.
    for (int i = 0; i < 3; ++i) driver->pressKey(FlxKey::Q);
    EXPECT_EQ(e->curSelectedNote.at(2).asFloat(), 0);
}

TEST_F(ChartingStateTest, SectionOperations)
{
    Dynamic typed = entry(2500, 5);
    typed.push("sanity");
    ChartingState* e = open(chart(100, {section(), section(), section(), section(), section({entry(2400, 1), typed}),
                                        section({entry(12000, 3)})}));

    e->changeSection(5);
    // The argument counts sections back from the current one, so 1 copies section 4 into section
    // 5. Each time moves on by one section, 2400 ms: 2400 becomes 4800 and 2500 becomes 4900.
    // Notes already in the target stay in front.
    e->copySection(1);
    EXPECT_EQ(entries(sec(5)), (Rows{{12000, 3, 0}, {4800, 1, 0}, {4900, 5, 0}}));
    EXPECT_EQ(sec(5).get("sectionNotes").at(2).size(), 3u);  // the type is not copied

    TraceCapture log;
    e->copySection(0);  // a section into itself: refused
    EXPECT_EQ(sec(5).get("sectionNotes").size(), 3u);

    e->changeSection(4);
    // Swapping moves each note to the same lane on the other side: 1 becomes 5 and 5 becomes 1.
    // Times stay as they are.
    e->swapSections();
    EXPECT_EQ(entries(sec(4)), (Rows{{2400, 5, 0}, {2500, 1, 0}}));

    // A Dynamic shares the record it was read from, so writing through this handle changes section
    // 3 of the chart itself.
    Dynamic mixed = sec(3);
    mixed.set("mustHitSection", false);
    mixed.set("sectionNotes", Dynamic::array());
    for (int lane : {1, 5, 6}) {
        Dynamic n = mixed.get("sectionNotes");
        n.push(entry(100, lane));
    }
    e->changeSection(3);
    // With mustHitSection off the player owns lanes 4-7, so clearing the player's notes takes 5
    // and 6 and keeps lane 1.
    e->clearSectionBF();
    EXPECT_EQ(entries(sec(3)), (Rows{{100, 1, 0}}));
    e->changeSection(4);
    e->clearSectionOpp();  // mustHit: keeps lanes 0-3
    EXPECT_EQ(entries(sec(4)), (Rows{{2500, 1, 0}}));

    EXPECT_TRUE(e->sectionHasBfNotes(4));
    EXPECT_FALSE(e->sectionHasBfNotes(0));

    // Tries the index just below the first section and the one just past the last. Both are
    // refused with a log line and leave the current section at 4.
    for (int bad : {-1, static_cast<int>(ChartingState::_song.get("notes").size())}) {
        // Emptied on each round, so that the message must come from this call and not from the one
        // before.
        log.lines.clear();
        e->changeSection(bad);
        EXPECT_TRUE(log.contains("bro wtf I AM NULL"));
        EXPECT_EQ(e->curSection, 4);
    }
}

// A shift moves every note in time and sorts the notes into sections again. The first argument
// counts whole sections, 2400 ms each here, and the third is in milliseconds.
TEST_F(ChartingStateTest, ShiftNotesRebuildsSections)
{
    // 100 bpm: a beat is 600 ms, a section 2400 ms.
    Dynamic long32 = section({entry(1000, 1), entry(2300, 2)}, false, 32, 180);
    ChartingState* e = open(chart(100, {long32, section({entry(3000, 4)})}));
    e->shiftNotes(1, 0, 0);
    const Dynamic& notes = ChartingState::_song.get("notes");
    ASSERT_EQ(notes.size(), 4u);  // one new section in front of the old three
    // One section on, 1000 becomes 3400 and 2300 becomes 4700, both inside section 1, which spans
    // 2400 to 4800.
    EXPECT_EQ(entries(sec(1)), (Rows{{3400, 1, 0}, {4700, 2, 0}}));
    EXPECT_EQ(entries(sec(2)), (Rows{{5400, 4, 0}}));
    // The rebuild makes each section 16 steps long with no tempo change, so the 32 steps and the
    // 180 bpm of the first one are gone. Its camera side is kept and moves along with its notes.
    for (const Dynamic& s : notes.elements()) {
        EXPECT_EQ(s.get("lengthInSteps").asInt(), 16);
        EXPECT_FALSE(s.get("changeBPM").asBool());
    }
    EXPECT_FALSE(sec(1).get("mustHitSection").asBool());

    e->shiftNotes(-2, 0, 0);
    ASSERT_EQ(notes.size(), 4u);
    // Two sections back is -4800 ms. 3400 and 4700 would fall below zero and are held at 0, while
    // 5400 becomes 600.
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 1, 0}, {0, 2, 0}, {600, 4, 0}}));

    // A shift that carries a note of the last section over the end gives it a section of its own.
    Dynamic last = ChartingState::_song.get("notes").at(3).get("sectionNotes");
    last.push(entry(9500, 0));
    // The four sections end at 9600 ms. 9500 + 200 = 9700 lies beyond that, so a fifth section is
    // made to hold the note.
    e->shiftNotes(0, 0, 200);
    ASSERT_EQ(ChartingState::_song.get("notes").size(), 5u);
    EXPECT_EQ(entries(sec(4)), (Rows{{9700, 0, 0}}));
}

TEST_F(ChartingStateTest, LaneKeysDeleteUnderTheStrumLineOrPlace)
{
    ChartingState* e = open(chart(100, {section({entry(0, 0), entry(0, 4)})}));
    // Z is lane 0. The music stands at 0, so both notes are under the strum line, and the lane-4
    // one has to stay although it is the same column of the other side.
    driver->pressKey(FlxKey::Z);
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 4, 0}}));

    // Z and X together over a lane-0 note: deletes it, places nothing.
    Dynamic n = sec(0).get("sectionNotes");
    n.push(entry(0, 0));
    // The note was pushed straight into the document, so the grid is redrawn to give it a sprite.
    e->updateGrid();
    // Both keys go down before the one step, so the editor sees them in the same frame.
    driver->keyDown(FlxKey::Z);
    driver->keyDown(FlxKey::X);
    driver->step();
    driver->keyUp(FlxKey::Z);
    driver->keyUp(FlxKey::X);
    driver->step();
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 4, 0}}));

    // J (lane 5) with only lane 4 under the line places a lane-5 note at the song position.
    driver->pressKey(FlxKey::J);
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 4, 0}, {0, 5, 0}}));
    EXPECT_EQ(e->curSelectedNote.at(3).asString(), "normal");

    // CTRL+Z is lane 0's key too: it places a lane-0 note, which (selected, at the selected
    // time) becomes the undo note, so the undo takes that one away again.
    e->deleteNote(e->curRenderedNotes->members[0]);
    TraceCapture log;
    driver->keyDown(FlxKey::CONTROL);
    driver->pressKey(FlxKey::Z);
    driver->keyUp(FlxKey::CONTROL);
    EXPECT_TRUE(log.contains("delete note"));
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 5, 0}}));
}

TEST_F(ChartingStateTest, SeekingMovesBothTracks)
{
    ChartingState* e = open(chart(100, {section(), section(), section()}));
    FlxSound* music = FlxG::sound.music;
    music->setTime(1200);
    e->subDivisions = 2;
    driver->mouseWheel(-1);
    driver->step();
    // A wheel notch of -1 moves forward by one snapped cell. With two subdivisions that is 150 / 2
    // = 75 ms, so 1200 becomes 1275.
    EXPECT_NEAR(music->time(), 1275, 1e-6);
    EXPECT_NEAR(e->vocals->time(), 1275, 1e-6);

    e->defaultSnap = false;
    music->setTime(1200);
    driver->mouseWheel(-1);
    driver->step();
    // Without snapping a notch moves 60 ms, which is 0.4 of a step.
    EXPECT_NEAR(music->time(), 1260, 1e-6);

    music->setTime(0);
    driver->keyDown(FlxKey::S);
    // 120 steps of 1/120 s hold the key for one second, and the music moves 700 ms. The seek
    // therefore goes by elapsed time and not by a fixed amount per frame.
    driver->step(120, 1.0 / 120);
    driver->keyUp(FlxKey::S);
    EXPECT_NEAR(music->time(), 700, 1e-3);

    music->setTime(0);
    driver->keyDown(FlxKey::SHIFT);
    driver->pressKey(FlxKey::S);
    // With SHIFT down one press of S jumps two whole steps, 2 x 150 = 300 ms.
    EXPECT_NEAR(music->time(), 300, 1e-6);
    driver->keyDown(FlxKey::DOWN);
    driver->step(10);
    driver->keyUp(FlxKey::DOWN);
    driver->keyUp(FlxKey::SHIFT);
    // A held DOWN repeats the 300 ms jump on each of the ten steps: 300 + 10 x 300 = 3300.
    EXPECT_NEAR(music->time(), 3300, 1e-6);
    EXPECT_FALSE(music->playing());
}

// Section 3 at 100 bpm starts at 7200 ms and a beat is 600 ms, so play begins at 6600 to give a
// lead-in. Its one note is in lane 2 of a section that belongs to the player, so it counts as a
// player note.
TEST_F(ChartingStateTest, TestFromSectionStartsOneBeatEarlierWithPlayerNotes)
{
    ChartingState* e = open(chart(100, {section(), section(), section(), section({entry(7300, 2)})}));
    e->changeSection(3);
    driver->keyDown(FlxKey::CONTROL);
    driver->pressKey(FlxKey::ENTER);
    EXPECT_TRUE(PlayState::sectionStart);
    EXPECT_EQ(PlayState::sectionStartPoint, 3);
    EXPECT_NEAR(PlayState::sectionStartTime, 7200 - 600, 1e-6);
    EXPECT_TRUE(PlayState::SONG.sameAs(ChartingState::_song));
    EXPECT_EQ(markerName(driver->state()), "play");
}

TEST_F(ChartingStateTest, EndOfMusicReturnsToTheStart)
{
    ChartingState* e = open(chart(100, {section(), section(), section()}));
    e->changeSection(2);
    // Called directly, which spares the test from playing 30 s of silence to its end.
    FlxG::sound.music->onComplete();
    EXPECT_EQ(e->curSection, 0);
    EXPECT_EQ(FlxG::sound.music->time(), 0);
    EXPECT_FALSE(e->vocals->playing());
}

TEST_F(ChartingStateTest, SaveOpensTheDialogOnTheOverlayAndWritesTheIndentedChart)
{
    namespace fs = std::filesystem;
    // The dialog opens in a mod's data folder, so a mod folder must be known before saving.
    Assets::initMods((env.cwd.path() / "mods").string(), {"introMod"});
    ChartingState* e = open(chart(100, {section({entry(0, 1)})}));
    e->typingShit = "Editor Test";
    driver->step();
    driver->pressKey(FlxKey::ENTER);  // the dialog is not open: ENTER still tests the chart
    // The editor may already be destroyed here, so the pointer is only compared, and the chart is
    // opened again below.
    EXPECT_NE(driver->state(), e);

    e = open(chart(100, {section({entry(0, 1)})}));
    e->typingShit = "Editor Test";
    driver->step();
    e->saveLevel();
    ASSERT_TRUE(e->_file);
    const fs::path folder = env.cwd.path() / "mods/introMod/data/editor-test";
    EXPECT_TRUE(fs::is_directory(folder));  // made when missing
    EXPECT_EQ(e->_file->folder(), folder.string());
    // The very file "Reload JSON" reads: the name's space is a '-' there too.
    EXPECT_EQ(e->_file->nameField()->text, "editor-test.json");
    EXPECT_TRUE(e->_file->nameField()->hasFocus());

    // Typing a name with lane and section keys in it places nothing: the dialog has the keys.
    const size_t notes = sec(0).get("sectionNotes").size();
    // "editor-test.json" has 16 characters, so this empties the field.
    for (int i = 0; i < 16; ++i) driver->pressKey(FlxKey::BACKSPACE);
    driver->textInput("zxnm d");
    driver->pressKey(FlxKey::Z);
    driver->pressKey(FlxKey::D);
    EXPECT_EQ(e->_file->nameField()->text, "zxnm d");
    EXPECT_EQ(sec(0).get("sectionNotes").size(), notes);
    EXPECT_EQ(e->curSection, 0);
    driver->pressKey(FlxKey::ENTER);  // saves; the editor stays
    EXPECT_EQ(driver->state(), e);
    EXPECT_FALSE(e->_file);
    // The name was typed without an extension and the dialog adds ".json".
    const std::string text = FileSystem::readText((folder / "zxnm d.json").string());
    // rfind with position 0 is a prefix test: the file must start with the song record, indented
    // by one space a level.
    EXPECT_EQ(text.rfind("{\n \"song\": {\n  \"song\": \"Editor Test\"", 0), 0u) << text;
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(Song::parseChartText(text, "x").get("notes").at(0).get("sectionNotes").size(), 1u);
    driver->step();
    // A closed dialog must also leave the editor's member list, or it would go on being updated
    // and drawn.
    EXPECT_EQ(e->members.end(), std::find_if(e->members.begin(), e->members.end(), [](FlxBasic* m) {
                  return dynamic_cast<FlxUISaveDialog*>(m) != nullptr;
              }));

    // Cancelling leaves no file and no message, and the next save opens a new dialog.
    TraceCapture log;
    e->saveLevel();
    ASSERT_TRUE(e->_file);
    driver->pressKey(FlxKey::ESCAPE);
    EXPECT_FALSE(e->_file);
    EXPECT_FALSE(fs::exists(folder / "editor-test.json"));
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("save"), std::string::npos) << l;
    e->saveLevel();
    ASSERT_TRUE(e->_file);

    // A write that fails is said in the dialog, which stays open over the editor.
    driver->textInput(std::string(300, 'n'));
    driver->pressKey(FlxKey::ENTER);
    EXPECT_EQ(driver->state(), e);
    ASSERT_TRUE(e->_file);
    EXPECT_EQ(e->_file->message().rfind("Could not save", 0), 0u) << e->_file->message();
    EXPECT_TRUE(log.contains("Could not save the chart: " + e->_file->message()));
}

TEST_F(ChartingStateTest, LoadAutosaveReopensWithTheCopyOrStays)
{
    ChartingState* e = open(chart(100, {section()}));
    TraceCapture log;
    FlxG::save.data.remove("autosave");
    e->loadAutosave();
    driver->step();
    EXPECT_EQ(driver->state(), e);
    EXPECT_TRUE(log.contains("No autosave"));

    // Valid JSON that is no chart: it has to be turned down like a missing autosave, with the
    // editor left running.
    FlxG::save.data.set("autosave", "{\"song\": 3}");
    e->loadAutosave();
    driver->step();
    EXPECT_EQ(driver->state(), e);

    Dynamic copy = chart(90, {section({entry(10, 3)})});
    copy.set("song", "editor-test");
    FlxG::save.data.set("autosave", ChartingState::autosaveText(copy));
    e->loadAutosave();
    driver->step();
    ChartingState* reopened = editor();
    ASSERT_TRUE(reopened);
    // A good autosave starts a new editor, so e is out of date from here on and is only compared.
    EXPECT_NE(reopened, e);
    EXPECT_EQ(ChartingState::_song.get("bpm").asFloat(), 90);
    EXPECT_EQ(entries(sec(0)), (Rows{{10, 3, 0}}));
    EXPECT_TRUE(ChartingState::_song.get("validScore").asBool());
}

// Sections turn by the 16-step count and not by their own length. At 100 bpm the 32-step section
// lasts 4800 ms, yet at 2400 ms the editor is already in section 1. At 4800 ms it needs section 2,
// which the chart does not have yet, so one is appended.
TEST_F(ChartingStateTest, PlaybackTurnsSectionsEvery16StepsAndExtendsTheChart)
{
    ChartingState* e = open(chart(100, {section({}, true, 32)}));
    ASSERT_EQ(ChartingState::_song.get("notes").size(), 2u);
    FlxG::sound.music->setTime(2400);  // step 16 of a 32-step section
    driver->step();
    EXPECT_EQ(e->curSection, 1);
    EXPECT_EQ(FlxG::sound.music->time(), 2400);  // the music is not moved
    FlxG::sound.music->setTime(4800);
    driver->step();
    EXPECT_EQ(e->curSection, 2);
    EXPECT_EQ(ChartingState::_song.get("notes").size(), 3u);
}

TEST_F(ChartingStateTest, HitsoundsSkipTypedNotesInTheNoTypesMode)
{
    Dynamic nightmare = entry(0, 1);
    nightmare.push("nightmare");
    ChartingState* e = open(chart(100, {section({entry(0, 0), nightmare})}));
    e->radioSounds = "clapsNoTypes";
    FlxG::sound.music->play();
    TraceCapture log;
    driver->step(3);
    int silenced = 0;
    for (const std::string& l : log.lines) silenced += l == "sound removed because of noteType: nightmare";
    // The typed note is never remembered as sounded, so it is reported again on each of the three
    // steps, while the plain note enters the list once.
    EXPECT_EQ(silenced, 3);
    ASSERT_EQ(e->claps.size(), 1u);
    EXPECT_EQ(e->claps[0]->rawNoteData, 0);
    driver->pressKey(FlxKey::SPACE);  // pausing forgets which notes sounded
    EXPECT_TRUE(e->claps.empty());
}

TEST_F(ChartingStateTest, PanelValuesReachTheDocument)
{
    ChartingState* e = open(chart(150, {section({entry(0, 0), entry(100, 2), entry(200, 6)})}));
    struct Case { const char* name; double in; double shown; };
    // stepperChanged returns the value the stepper should show, held to its limits: a length of 0
    // comes back as 4 and a volume of 0 as 0.1. The cases run in order on one editor, so the
    // checks below see the last value sent for each name.
    for (const Case& c : std::vector<Case>{{"section_length", 0, 4}, {"section_length", 20, 20},
                                            {"section_bpm", 129.75, 129.75}, {"song_bpm", 150.1, 150.1},
                                            {"song_instvol", 0, 0.1}, {"note_susLength", -5, -5}})
        EXPECT_EQ(e->stepperChanged(c.name, c.in), c.shown) << c.name;
    EXPECT_EQ(sec(0).get("lengthInSteps").asInt(), 20);
    // The stepper shows 129.75 but the chart stores the tempo cut to a whole number.
    EXPECT_EQ(Json::stringify(sec(0).get("bpm")), "129");
    EXPECT_EQ(Conductor::bpm, 150);  // the song tempo is applied as a whole number
    EXPECT_EQ(e->stepperChanged("song_bpm", 90), 90);
    EXPECT_EQ(Conductor::bpm, 90);
    driver->step();
    EXPECT_EQ(ChartingState::_song.get("bpm").asFloat(), 90);

    // Mirrors only the player's side, which is lanes 0-3 here: lane 0 becomes 3 and 2 becomes 1.
    // Lane 6 belongs to the opponent and stays.
    e->flipNotes(true);
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 3, 0}, {100, 1, 0}, {200, 6, 0}}));
    // Turning the camera to the other side also swaps the lanes by 4, so each note stays with the
    // same singer: 3 becomes 7, 1 becomes 5 and 6 becomes 2.
    e->checkBoxClicked("Camera Points to P1?", false);
    EXPECT_FALSE(sec(0).get("mustHitSection").asBool());
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 7, 0}, {100, 5, 0}, {200, 2, 0}}));
    e->flipNotes(false);  // the opponent now has lanes 0-3
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 7, 0}, {100, 5, 0}, {200, 1, 0}}));

    e->noteTypePicked("sanity");  // nothing selected: no note changes
    EXPECT_EQ(sec(0).get("sectionNotes").at(0).size(), 3u);

    FlxG::sound.music->setVolume(0.6);
    e->checkBoxClicked("Mute Instrumental", true);
    EXPECT_EQ(FlxG::sound.music->volume(), 0);
    e->checkBoxClicked("Mute Instrumental", false);
    // Unmuting sets full volume and does not bring back the earlier 0.6.
    EXPECT_EQ(FlxG::sound.music->volume(), 1);
    e->assetPicked("player2", "mom");
    EXPECT_EQ(ChartingState::_song.get("player2").asString(), "mom");

    e->resetChart();
    EXPECT_EQ(sec(0).get("sectionNotes").size(), 0u);
    EXPECT_EQ(e->curSection, 0);
}

TEST_F(ChartingStateTest, SectionTabWidgetsDriveTheSection)
{
    ChartingState* e = open(chart(150, {section({entry(0, 0), entry(100, 5)})}));
    ASSERT_TRUE(e->UI_box && e->UI_options);
    auto click = [&](double x, double y) {
        driver->mouseMove(x, y);
        driver->mouseButton(0, true);
        driver->step();
        driver->mouseButton(0, false);
        driver->step();
    };
    // The box sits at (680, 20); its tab row takes the first 20 px, contents start at y 40.
    EXPECT_EQ(e->UI_box->selectedTab(), "Song");
    // The tabs are 75 px wide, so this lands 10 px into the second one.
    click(680 + 75 + 10, 30);
    ASSERT_EQ(e->UI_box->selectedTab(), "Section");

    for (int i = 0; i < 4; ++i) click(680 + 10 + 52 + 2, 40 + 10 + 2);  // length minus: 16 -> 0, back to 4
    EXPECT_EQ(sec(0).get("lengthInSteps").asInt(), 4);
    // The widget shows the corrected length too, so it agrees with the chart.
    EXPECT_EQ(e->stepperLengthWidget->value(), 4);

    click(680 + 10 + 3, 40 + 30 + 3);  // "Camera Points to P1?"
    EXPECT_FALSE(sec(0).get("mustHitSection").asBool());
    EXPECT_FALSE(e->check_mustHitSectionWidget->checked);
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 4, 0}, {100, 1, 0}}));

    click(680 + 10 + 5, 40 + 200 + 5);  // "Flip BF Notes": the player now has lanes 4-7
    // With the player on lanes 4-7 the flip mirrors within that side, so 4 becomes 7, and lane 1
    // is left alone.
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 7, 0}, {100, 1, 0}}));
}

TEST_F(ChartingStateTest, SongTabNameInputTakesFocusAndText)
{
    ChartingState* e = open(chart(150, {section({entry(0, 0)})}));
    driver->mouseMove(680 + 12, 40 + 12);
    driver->mouseButton(0, true);
    driver->step();
    driver->mouseButton(0, false);
    driver->step();
    EXPECT_TRUE(e->typingShitHasFocus);
    driver->textInput("-2");
    driver->step(2);
    // Clicking the field puts typed text at the end of the name that is there, and stepping
    // carries it into the chart.
    EXPECT_EQ(ChartingState::_song.get("song").asString(), "editor-test-2");
    // A name set by code shows in the input.
    e->typingShit = "Other";
    driver->step();
    EXPECT_EQ(e->typingShitWidget->text, "Other");
    EXPECT_EQ(ChartingState::_song.get("song").asString(), "Other");
}

// A section tempo of 0 makes a step last for ever: the strum line's y, the camera and with them
// the whole window turned NaN. Neither the steppers nor a chart handed over can store one.
TEST_F(ChartingStateTest, NoTempoOfZeroReachesTheChart)
{
    Dynamic toZero = section({}, true, 16, 0);
    // The section builder leaves the flag off for a tempo of 0, so it is set by hand to get a
    // change to 0 bpm. The next section covers the other case, with no bpm stored at all.
    toZero.set("changeBPM", true);
    Dynamic bare = section();
    bare.remove("bpm");
    ChartingState* e = open(chart(150, {section(), toZero, bare}));
    EXPECT_EQ(sec(1).get("bpm").asFloat(), 150) << "mended as the chart reader mends";

    click(680 + 75 + 10, 30);  // the Section tab; the tempo stepper sits at (10, 80)
    ASSERT_EQ(e->UI_box->selectedTab(), "Section");
    e->stepperSectionBPMWidget->setValue(2);
    for (int i = 0; i < 3; ++i) click(680 + 10 + 52 + 2, 40 + 80 + 2);  // minus
    // Starting at 2, the first click reaches 1 and the other two must not go below it.
    EXPECT_EQ(e->stepperSectionBPMWidget->value(), 1);
    EXPECT_EQ(sec(0).get("bpm").asFloat(), 1);
    // NaN is in the list because every ordered comparison with it is false, so a plain "less than
    // 1" check would let it through.
    for (double v : {0.0, -3.0, 0.5, double(NAN)}) {
        EXPECT_EQ(e->stepperChanged("section_bpm", v), 1) << v;
        EXPECT_EQ(e->stepperChanged("song_bpm", v), 1) << v;
    }
    EXPECT_EQ(sec(0).get("bpm").asFloat(), 1);

    // Changing the tempo of a section that has none keeps the tempo in force.
    e->changeSection(2);
    e->checkBoxClicked("Change BPM", true);
    // Section 1 carries a change to 150, which is still in force in section 2, so that value is
    // stored and not the song's tempo, which the loop above has set to 1.
    EXPECT_EQ(sec(2).get("bpm").asFloat(), 150);

    // Played at the slowest tempo the stepper leaves, the strum line and the camera stay numbers.
    e->changeSection(0);
    e->checkBoxClicked("Change BPM", true);
    e->updateGrid();
    EXPECT_EQ(Conductor::bpm, 1);
    FlxG::sound.music->play();
    // 3 s of playback. A step lasts 15000 ms at 1 bpm, so this is only a fifth of a step, enough
    // to move the line off 0.
    driver->step(30, 0.1);
    EXPECT_TRUE(std::isfinite(e->strumLine->y));
    EXPECT_GT(e->strumLine->y, 0);
    EXPECT_TRUE(std::isfinite(FlxG::camera->scroll.y));
}

// Typing a song name: its letters, E and Q and ENTER are the field's, not the chart's.
TEST_F(ChartingStateTest, KeysTypedIntoTheNameFieldStayOutOfTheChart)
{
    ChartingState* e = open(chart(150, {section()}));
    driver->pressKey(FlxKey::J);  // a selected lane-5 note at the strum line
    ASSERT_EQ(entries(sec(0)), (Rows{{0, 5, 0}}));
    click(680 + 12, 40 + 12);  // the song-name field
    ASSERT_TRUE(e->typingShitHasFocus);
    const std::pair<int, char> typed[] = {{FlxKey::Z, 'z'}, {FlxKey::E, 'e'}, {FlxKey::Q, 'q'}, {FlxKey::J, 'j'},
                                          {FlxKey::D, 'd'}, {FlxKey::R, 'r'}};
    for (auto [key, c] : typed) {
        // A real key press gives both text and a key event. Both are sent, so that a shortcut
        // reacting to the key would show up in the chart.
        driver->textInput(std::string(1, c));
        driver->pressKey(key, c);
    }
    driver->pressKey(FlxKey::ENTER);
    EXPECT_EQ(driver->state(), e) << "ENTER in the field tests no chart";
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 5, 0}}));
    EXPECT_EQ(e->curSection, 0);
    EXPECT_EQ(ChartingState::_song.get("song").asString(), "editor-testzeqjdr");

    click(1100, 400);  // beside every widget and the grid: the field lets go
    EXPECT_FALSE(e->typingShitHasFocus);
    driver->pressKey(FlxKey::E);
    driver->pressKey(FlxKey::Z);
    // With the focus gone the same keys work again: E lengthens the selected lane-5 note by one
    // step, 100 ms at 150 bpm, and Z places a lane-0 note.
    EXPECT_EQ(entries(sec(0)), (Rows{{0, 5, 100}, {0, 0, 0}}));
}

// What fails says so in the editor, readable for a few seconds, then fades.
TEST_F(ChartingStateTest, FailedReloadsSayWhatWentWrong)
{
    ChartingState* e = open(chart(150, {section()}));
    ASSERT_TRUE(e->messageTxt);
    EXPECT_FALSE(e->messageTxt->visible) << "the song's audio is there";
    TraceCapture quiet;
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { e->loadJson("editor-test"); }, "No chart to reload, missing:\nassets/data/editor-test/editor-test.json"},
        {[&] { FlxG::save.data.remove("autosave"); e->loadAutosave(); }, "No autosave to load"},
        {[&] { FlxG::save.data.set("autosave", "{\"song\": 3}"); e->loadAutosave(); }, "The autosave could not be read"},
        {[&] { e->loadSong("no-such-song"); }, "No audio for \"no-such-song\", missing:\n"},
    };
    for (auto& [act, says] : cases) {
        act();
        driver->step();
        ASSERT_EQ(driver->state(), e) << says;
        // Only the start is compared, since some of the messages go on with file paths.
        EXPECT_EQ(e->messageTxt->text().rfind(says, 0), 0u) << e->messageTxt->text();
        EXPECT_TRUE(e->messageTxt->visible);
        EXPECT_EQ(e->messageTxt->alpha, 1);
    }
    // Stops halfway through the fade of the last message, where it is still visible but no longer
    // opaque. Running one whole fade time more goes past its end.
    driver->run(ChartingState::MESSAGE_SECONDS - ChartingState::MESSAGE_FADE_SECONDS / 2);
    EXPECT_TRUE(e->messageTxt->visible);
    EXPECT_LT(e->messageTxt->alpha, 1);
    driver->run(ChartingState::MESSAGE_FADE_SECONDS);
    EXPECT_FALSE(e->messageTxt->visible);
}

TEST_F(ChartingStateTest, NoteAndOptionsTabsStartAndAct)
{
    ChartingState* e = open(chart(150, {section({entry(0, 0)})}));
    // 150 beats per minute: 100 ms a step; a 16-step first section.
    EXPECT_EQ(e->stepperSusLengthWidget->stepSize, 50);
    EXPECT_EQ(e->stepperSusLengthWidget->max, 6400);
    EXPECT_EQ(e->stepperDiv->value(), 1);
    auto click = [&](double x, double y) {
        driver->mouseMove(x, y);
        driver->mouseButton(0, true);
        driver->step();
        driver->mouseButton(0, false);
        driver->step();
    };
    // The options box sits at (680, 420), contents from y 440.
    ASSERT_EQ(e->UI_options->selectedTab(), "Options");
    click(680 + 12, 440 + 60 + 25 + 3);
    EXPECT_EQ(e->radioSounds, "allClaps");
    FlxG::sound.music->setVolume(0.6);
    click(680 + 12, 440 + 120 + 3);  // "Mute Instrumental" on, then off
    EXPECT_EQ(FlxG::sound.music->volume(), 0);
    click(680 + 12, 440 + 120 + 3);
    EXPECT_EQ(FlxG::sound.music->volume(), 1);
}

}  // namespace
