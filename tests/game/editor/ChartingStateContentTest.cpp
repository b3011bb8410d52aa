/*
 * Drives the chart editor through a headless driver with simulated mouse and keys, on generated
 * content. The test struct opens a song, turns widget and world positions into screen clicks, and
 * clears the shared static state afterwards. The tests place notes, press the widgets of each tab,
 * work the drop-down lists, save and reload charts through a mod folder, and switch between play
 * state and editor. Saved charts are also handed to a separate song player program when it is
 * present. Without the generated content the tests are skipped.
 */
#include <gtest/gtest.h>

#include "support/GeneratedContent.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "app/Conductor.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Song.h"
#include "editor/ChartingState.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "screens/Glorp.h"
#include "screens/SongScreenLinks.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "engine/audio/TestAudio.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"
#include "ui/FlxUI.h"
#include "ui/FlxUISaveDialog.h"
#include "util/FileSystem.h"
#include "util/Json.h"

namespace fs = std::filesystem;

namespace {

// The editor on the generated content with its real lists, note skin and audio.
struct ChartingStateContentTest : ::testing::Test
{
    // Declared before the driver, so it is destroyed after it.
    TempCwd cwd;
    std::unique_ptr<HeadlessDriver> driver;

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so the
        // clean-up there must cope with a driver that was never made.
        if (!openGeneratedContent("assets/data/tutorial/tutorial.json", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        // Testing the chart then leads to a bare FlxState, so a test can see that the editor was
        // left without running the game.
        SongScreenLinks::newPlayStateHook = [] { return new FlxState(); };
    }
    void TearDown() override
    {
        // The driver goes first, so that no state is still running while the static data below is
        // cleared.
        driver.reset();
        SongScreenLinks::newPlayStateHook = nullptr;
        PlayState::newChartingState = nullptr;
        PlayState::newMascotScreen = nullptr;
        PlayState::debugDefault = false;
        PlayState::SONG = Dynamic();
        ChartingState::_song = Dynamic();
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
        FlxSave::setDataDirectory("");
    }

    ChartingState* open(const std::string& song)
    {
        // An empty name leaves SONG null, and the editor then starts on a new song of its own.
        PlayState::SONG = song.empty() ? Dynamic() : Song::loadFromJson(song, song);
        driver = std::make_unique<HeadlessDriver>(new ChartingState());
        driver->step();
        return editor();
    }
    // Gives nullptr when another state is showing, which the tests use to see whether the editor
    // is still open.
    ChartingState* editor() const { return dynamic_cast<ChartingState*>(driver->state()); }

    // A left click at screen pixels, after a frame of hovering there (the cursor cell follows).
    void click(double x, double y)
    {
        driver->mouseMove(x, y);
        driver->step();
        // Press and release fall in separate frames, so the editor gets to see each of them.
        driver->mouseButton(0, true);
        driver->step();
        driver->mouseButton(0, false);
        driver->step();
    }
    // Aims at the widget's centre. A stepper needs another point, since its buttons lie beside its
    // field.
    void clickWidget(const FlxUIWidget* w) { click(w->screenX() + w->width / 2, w->screenY() + w->height / 2); }
    // The screen point showing a world point: the camera follows the strum line.
    void clickWorld(double wx, double wy)
    {
        // With the cursor at screen 0, 0 the mouse's world position is that of the screen's
        // corner, and subtracting it turns world into screen coordinates. If the corner shows
        // world (-400, -50), the point (90, 50) is clicked at (490, 100).
        driver->mouseMove(0, 0);
        driver->step();
        click(wx - FlxG::mouse.x, wy - FlxG::mouse.y);
    }
    void clickTab(FlxUITabMenu* box, const std::string& name)
    {
        // The tabs share the box's width equally and the click goes to the middle of one: with
        // three tabs in 300 pixels, the second is clicked at 150.
        const double tw = box->width / double(box->tabs.size());
        for (size_t i = 0; i < box->tabs.size(); ++i)
            if (box->tabs[i].name == name) click(box->screenX() + tw * (double(i) + 0.5), box->screenY() + 10);
        // ASSERT returns from this helper only; the calling test goes on after a failure here.
        ASSERT_EQ(box->selectedTab(), name);
    }
    FlxButton* button(FlxUITabMenu* box, const std::string& tab, const std::string& label)
    {
        // Gives the first button with exactly this label, or nullptr. The callers hand the result
        // straight to clickWidget, which reads its position, so tab and label must match a real
        // button.
        for (FlxUIWidget* w : box->group(tab)->widgets())
            if (auto* b = dynamic_cast<FlxButton*>(w); b && b->label() == label) return b;
        return nullptr;
    }
};

TEST_F(ChartingStateContentTest, ClickPlacesASkinnedNoteAndEnterTestsTheChart)
{
    // Counted from a load of its own, because the editor adds one section to the song it opens.
    const size_t sections = Song::loadFromJson("tutorial", "tutorial").get("notes").size();
    ChartingState* e = open("tutorial");
    ASSERT_TRUE(e);
    EXPECT_EQ(ChartingState::_song.get("notes").size(), sections + 1);
    ASSERT_TRUE(FlxG::sound.music);
    EXPECT_GT(FlxG::sound.music->length(), 1000);

    // Empty the first section, then click lane 2 on the second row.
    e->clearSection();
    // Grid cells are 40 pixels wide and high: 90 / 40 falls in lane 2 and 50 / 40 in row 1, the
    // second row. The note is then drawn at x = 2 * 40 = 80.
    clickWorld(90, 50);
    const Dynamic& notes = ChartingState::_song.get("notes").at(0).get("sectionNotes");
    ASSERT_EQ(notes.size(), 1u);
    // Index 1 of a note entry is its lane.
    EXPECT_EQ(notes.at(0).at(1).asInt(), 2);
    ASSERT_EQ(e->curRenderedNotes->length(), 1);
    Note* n = e->curRenderedNotes->members[0];
    EXPECT_EQ(n->width, ChartingState::GRID_SIZE);
    EXPECT_EQ(n->x, 80);

    driver->pressKey(FlxKey::ENTER);
    // The cast fails once the driver shows the state made by the hook set in SetUp.
    EXPECT_FALSE(dynamic_cast<ChartingState*>(driver->state()));
    EXPECT_TRUE(PlayState::SONG.sameAs(ChartingState::_song));
}

// What a widget shows, for telling which widgets a click changed.
std::string shownValue(FlxUIWidget* w, const std::map<FlxUIWidget*, int>& presses)
{
    if (auto* c = dynamic_cast<FlxUICheckBox*>(w)) return c->checked ? "ticked" : "clear";
    if (auto* s = dynamic_cast<FlxUINumericStepper*>(w)) return Json::stringify(Dynamic::number(s->value()));
    if (auto* d = dynamic_cast<FlxUIDropDownMenu*>(w)) return d->selectedLabel() + (d->isOpen() ? " (open)" : "");
    if (auto* r = dynamic_cast<FlxUIRadioGroup*>(w)) return r->selectedId;
    if (auto* i = dynamic_cast<FlxUIInputText*>(w)) return i->text + (i->hasFocus() ? " (typing)" : "");
    if (auto* t = dynamic_cast<FlxUITabMenu*>(w)) return t->selectedTab();
    // Widgets with no value of their own, such as buttons, are told apart by how often they were
    // pressed, 0 if not yet.
    auto it = presses.find(w);
    return std::to_string(it == presses.end() ? 0 : it->second);
}

TEST_F(ChartingStateContentTest, EveryWidgetOfEveryTabTakesOnlyItsOwnClick)
{
    ChartingState* e = open("tutorial");
    ASSERT_TRUE(e);
    // Buttons only count their presses here: what they do is tested on its own.
    std::map<FlxUIWidget*, int> presses;
    // The two boxes are in the list as well, so a click that switches a tab by accident shows up
    // as a change.
    std::vector<FlxUIWidget*> all = {e->UI_box, e->UI_options};
    for (FlxUITabMenu* box : {e->UI_box, e->UI_options})
        for (const FlxUITab& t : box->tabs)
            for (FlxUIWidget* w : box->group(t.name)->widgets()) {
                all.push_back(w);
                // The handler is replaced, so Save or Reload cannot disturb the walk. It holds a
                // reference to presses, so no button may be pressed once this test body has ended.
                if (auto* b = dynamic_cast<FlxButton*>(w)) b->onClick = [&presses, b] { ++presses[b]; };
            }
    auto snapshot = [&] {
        std::map<FlxUIWidget*, std::string> out;
        for (FlxUIWidget* w : all) out[w] = shownValue(w, presses);
        return out;
    };
    // Takes a new snapshot and compares it with the given one. Both have the same keys, since the
    // widget list is not changed after it is built, so at() finds each entry.
    auto changedBy = [&](const std::map<FlxUIWidget*, std::string>& before) {
        std::vector<FlxUIWidget*> out;
        const auto after = snapshot();
        for (FlxUIWidget* w : all)
            if (after.at(w) != before.at(w)) out.push_back(w);
        return out;
    };
    // Adds up the notes of all sections, since a stray click could land in whichever section is
    // showing.
    auto notesOnTheGrid = [] {
        size_t n = 0;
        for (const Dynamic& s : ChartingState::_song.get("notes").elements()) n += s.get("sectionNotes").size();
        return n;
    };
    const size_t notes = notesOnTheGrid();
    int walked = 0;

    for (FlxUITabMenu* box : {e->UI_box, e->UI_options}) {
        for (const FlxUITab& t : box->tabs) {
            auto before = snapshot();
            clickTab(box, t.name);
            // A loop instead of an equality: when the tab is already selected nothing changes, and
            // an empty list is right as well.
            for (FlxUIWidget* w : changedBy(before)) EXPECT_EQ(w, box) << "tab " << t.name;
            for (FlxUIWidget* w : box->group(t.name)->widgets()) {
                const std::string what = t.name + " " + w->name + " " + shownValue(w, presses);
                before = snapshot();
                if (auto* s = dynamic_cast<FlxUINumericStepper*>(w)) {
                    // The plus button starts where the field ends, so its middle is FIELD_WIDTH +
                    // BUTTON / 2 from the left edge.
                    click(s->screenX() + s->FIELD_WIDTH + s->BUTTON / 2, s->screenY() + s->BUTTON / 2);  // plus
                } else {
                    clickWidget(w);
                }
                // The list must hold this widget and no other: an empty one means the click was
                // lost, a longer one that it reached something else too.
                EXPECT_EQ(changedBy(before), std::vector<FlxUIWidget*>{w}) << what;
                // The click above opened the list. It has to be closed again before the next
                // widget is clicked, or it would take that click.
                if (auto* d = dynamic_cast<FlxUIDropDownMenu*>(w)) {
                    // Pick the lowest row shown: it lies over other widgets or other panels.
                    FlxUIList* list = d->list();
                    ASSERT_TRUE(list) << what;
                    // With top() 0 and 10 rows showing, this is entry 9.
                    const int last = list->top() + list->visibleRows() - 1;
                    click(list->screenX() + 30, list->entryY(last) + list->rowHeight() / 2);
                    EXPECT_FALSE(d->isOpen()) << what;
                    // With no note selected the note-type list goes back to the current type.
                    EXPECT_EQ(d->selectedLabel(), d == e->noteTypeDropDown ? e->currentNoteType : list->labels()[size_t(last)])
                        << what;
                    // before still dates from the time before the list was opened, so this covers
                    // opening and picking together.
                    for (FlxUIWidget* c : changedBy(before)) EXPECT_EQ(c, w) << what;
                }
                // Focus is part of the shown value. Left in place, it would be lost at the next
                // click, and that click would seem to change two widgets.
                if (dynamic_cast<FlxUIInputText*>(w)) {
                    // A press on the panel's empty part takes the typing focus away again.
                    click(box->screenX() + 150, box->screenY() + 300);
                    EXPECT_FALSE(dynamic_cast<FlxUIInputText*>(w)->hasFocus());
                }
                ++walked;
            }
        }
    }
    // Guards against loops that visit too little. Adding or removing a widget in either panel
    // means changing this number.
    EXPECT_EQ(walked, 43);
    EXPECT_EQ(notesOnTheGrid(), notes);  // no press reached the grid under the panels
}

TEST_F(ChartingStateContentTest, TheLongStageListScrollsAndAPressBesideItOnlyClosesIt)
{
    ChartingState* e = open("tutorial");
    ASSERT_TRUE(e);
    clickTab(e->UI_box, "Assets");
    // The list is found by its kind, the label it shows and its place in the panel, so moving it
    // in the layout breaks the search.
    FlxUIDropDownMenu* stage = nullptr;
    for (FlxUIWidget* w : e->UI_box->group("Assets")->widgets())
        if (auto* d = dynamic_cast<FlxUIDropDownMenu*>(w); d && d->selectedLabel() == ChartingState::_song.get("stage").asString() && d->x == 140 && d->y == 200)
            stage = d;
    ASSERT_TRUE(stage);
    FlxUICheckBox* mute = nullptr;
    for (FlxUIWidget* w : e->UI_options->group("Options")->widgets())
        if (auto* c = dynamic_cast<FlxUICheckBox*>(w); c && c->label() == "Mute Instrumental") mute = c;
    ASSERT_TRUE(mute);

    clickWidget(stage);
    FlxUIList* list = stage->list();
    ASSERT_TRUE(list);
    // Fifteen entries with ten rows showing leave 15 - 10 = 5 as the furthest scroll position,
    // which the wheel check below relies on.
    ASSERT_EQ(list->labels().size(), 15u);
    EXPECT_EQ(list->visibleRows(), 10);
    clickWidget(mute);  // beside the open list: it closes, the box is not ticked
    EXPECT_FALSE(stage->isOpen());
    EXPECT_FALSE(mute->checked);

    clickWidget(stage);
    // Fetched again, because the list was closed and reopened since the pointer was taken.
    list = stage->list();
    const double musicTime = FlxG::sound.music->time();
    driver->mouseWheel(-10);  // the list scrolls; the song is not seeked
    driver->step();
    // Ten notches down stop at 5, where the rows show entries 5 to 14.
    EXPECT_EQ(list->top(), 5);
    EXPECT_EQ(FlxG::sound.music->time(), musicTime);
    // Entry 14 is the last one and can be clicked only after the scroll.
    click(list->screenX() + 30, list->entryY(14) + 5);
    EXPECT_EQ(ChartingState::_song.get("stage").asString(), "extraStage3");
    EXPECT_EQ(stage->selectedLabel(), "extraStage3");

    // A press on the note grid while the list is open only closes the list.
    clickWidget(stage);
    // Counted before the click, which would otherwise add a note or take one away at that cell.
    const size_t notes = ChartingState::_song.get("notes").at(0).get("sectionNotes").size();
    clickWorld(60, 100);
    EXPECT_FALSE(stage->isOpen());
    EXPECT_EQ(ChartingState::_song.get("notes").at(0).get("sectionNotes").size(), notes);

    // Player 1's fifth entry lies over the Girlfriend list's header: picking it opens nothing else.
    FlxUIDropDownMenu* player1 = nullptr;
    FlxUIDropDownMenu* girlfriend = nullptr;
    // Both lists are told apart by position alone: same x, with 100 and 200 as y.
    for (FlxUIWidget* w : e->UI_box->group("Assets")->widgets()) {
        if (auto* d = dynamic_cast<FlxUIDropDownMenu*>(w); d && d->x == 10 && d->y == 100) player1 = d;
        if (auto* d = dynamic_cast<FlxUIDropDownMenu*>(w); d && d->x == 10 && d->y == 200) girlfriend = d;
    }
    ASSERT_TRUE(player1 && girlfriend);
    clickWidget(player1);
    ASSERT_TRUE(player1->list());
    // Entries count from 0, so 4 is the fifth.
    const double y = player1->list()->entryY(4) + 10;
    // Proves that the point really lies on the other list's header. Without the overlap the checks
    // below would pass for no reason.
    ASSERT_TRUE(girlfriend->hitTest(girlfriend->screenX() + 30, y));
    click(girlfriend->screenX() + 30, y);
    EXPECT_EQ(ChartingState::_song.get("player1").asString(), player1->entries[4].label);
    EXPECT_FALSE(girlfriend->isOpen());
    EXPECT_FALSE(player1->isOpen());

    // By keys: DOWN walks from the shown entry, ENTER picks; the editor's own keys rest meanwhile.
    clickWidget(stage);
    // Kept for comparison, to show that the keys moved the list's choice and not the section.
    const int section = e->curSection;
    driver->pressKey(FlxKey::UP);
    driver->pressKey(FlxKey::UP);
    driver->pressKey(FlxKey::ENTER);
    // The list starts at extraStage3, entry 14, so two presses of UP reach entry 12.
    EXPECT_EQ(ChartingState::_song.get("stage").asString(), "extraStage1");
    EXPECT_EQ(e->curSection, section);
    EXPECT_EQ(driver->state(), e);  // ENTER did not test the chart
}

// A game root of its own: the generated libraries linked in, its own data and replay folders
// (the play state writes there) and an empty mod folder.
fs::path makeGameRoot(const fs::path& at)
{
    const fs::path content = BW_CONTENT_DIR;
    fs::create_directories(at / "assets/data");
    fs::create_directories(at / "assets/replays");
    fs::create_directories(at / "mods/introMod");
    // The content is linked, not copied, so a write through a link would change the generated
    // content itself.
    fs::create_directory_symlink(content / "manifest", at / "manifest");
    // data and replays already exist here as real folders, and making a link over an existing path
    // throws.
    for (const auto& entry : fs::directory_iterator(content / "assets"))
        if (entry.path().filename() != "data" && entry.path().filename() != "replays")
            fs::create_symlink(entry.path(), at / "assets" / entry.path().filename());
    // Linking the entries one by one keeps the data folder itself real, so that new entries can be
    // made beside the linked ones.
    for (const auto& entry : fs::directory_iterator(content / "assets/data"))
        fs::create_symlink(entry.path(), at / "assets/data" / entry.path().filename());
    return at;
}

// Runs the headless song player and gives back its JSON result.
Dynamic playWithTheSongPlayer(const fs::path& root, const std::string& song)
{
    // The player is looked for beside the content folder: content in build/content means
    // build/tools/bwsongplayer.
    const fs::path player = fs::path(BW_CONTENT_DIR).parent_path() / "tools" / "bwsongplayer";
    // Null tells the caller that there is no player, and the caller then skips the rest.
    if (!fs::exists(player)) return Dynamic();
    // Error output is joined to the normal output, so a message from the player shows up in the
    // failure text below. The shell splits the command at blanks, so the paths and the song name
    // must hold none.
    const std::string cmd = player.string() + " --root " + root.string() + " --song " + song +
                            " --bot --elapsed 0.05 --save-dir " + (root / "save").string() + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // Waits for the player to end before its output is parsed.
        pclose(p);
    }
    try {
        return Json::parse(out);
    } catch (const std::exception&) {
        // Output that is not JSON counts as a failure. The null returned after it makes the caller
        // skip, but the test is still reported as failed.
        ADD_FAILURE() << cmd << "\n" << out;
        return Dynamic();
    }
}

TEST_F(ChartingStateContentTest, SavedChartsComeBackThroughReloadFreePlayAndTheSongPlayer)
{
    const fs::path root = makeGameRoot(cwd.path() / "game");
    Assets::initMods((root / "mods").string(), ManifestResources::modFolders);
    // Read before the edit and compared after saving, to show that the shipped chart was not
    // written.
    const std::string shipped = FileSystem::readText(std::string(BW_CONTENT_DIR) + "/assets/data/tutorial/tutorial.json");

    // An edit of a shipped song goes into the mod folder, and the mod folder's chart wins.
    ChartingState* e = open("tutorial");
    ASSERT_TRUE(e);
    e->clearSection();
    // The middle of lane 3, row 5: x = 140 and y = 220.
    clickWorld(3 * 40 + 20, 5 * 40 + 20);
    ASSERT_EQ(ChartingState::_song.get("notes").at(0).get("sectionNotes").size(), 1u);
    clickWidget(button(e->UI_box, "Song", "Save"));
    ASSERT_TRUE(e->_file);
    // The dialog must propose the mod folder although the chart was loaded from the shipped data.
    EXPECT_EQ(e->_file->folder(), (root / "mods/introMod/data/tutorial").string());
    EXPECT_EQ(e->_file->nameField()->text, "tutorial.json");
    // With the dialog open ENTER confirms the save; it does not test the chart.
    driver->pressKey(FlxKey::ENTER);
    EXPECT_FALSE(e->_file);
    EXPECT_EQ(FileSystem::readText(std::string(BW_CONTENT_DIR) + "/assets/data/tutorial/tutorial.json"), shipped);
    clickWidget(button(e->UI_box, "Song", "Reload JSON"));
    ChartingState* reopened = editor();
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, e);
    const Dynamic first = ChartingState::_song.get("notes").at(0).get("sectionNotes");
    ASSERT_EQ(first.size(), 1u);
    // Lane 3 is the note placed above, so the reloaded chart is the saved one and not the shipped
    // one.
    EXPECT_EQ(first.at(0).at(1).asInt(), 3);
    // What free play asks for when the song is picked next.
    EXPECT_EQ(Song::loadFromJson("tutorial", "tutorial").get("notes").at(0).get("sectionNotes").size(), 1u);

    // A song that ships no chart: its audio in the mod folder, its chart made and saved here.
    const int rate = 8000;
    // Each part is four seconds of silence: 4 * 8000 = 32000 samples on one channel. That is why
    // the music length is expected near 4000 milliseconds further down.
    for (const char* part : {"Inst", "Voices"}) {
        fs::create_directories(root / "mods/introMod/songs/fresh-song");
        FileSystem::writeBytes((root / "mods/introMod/songs/fresh-song" / (std::string(part) + ".ogg")).string(),
                               testaudio::encodeOgg(std::vector<float>(size_t(4 * rate), 0.0f), 1, rate));
    }
    e = open("");
    ASSERT_TRUE(e);
    FlxUIInputText* name = e->typingShitWidget;
    clickWidget(name);
    // Removes the name the new song starts with, so that the typed text is the whole name.
    for (int i = 0; i < 4; ++i) driver->pressKey(FlxKey::BACKSPACE);
    driver->textInput("fresh-song");
    driver->step(2);
    EXPECT_EQ(ChartingState::_song.get("song").asString(), "fresh-song");
    clickWidget(button(e->UI_box, "Song", "Reload Audio"));
    ASSERT_TRUE(FlxG::sound.music);
    // The tolerance allows for a length that does not survive the encoding exactly.
    EXPECT_NEAR(FlxG::sound.music->length(), 4000, 50);
    // One note in each lane, four rows apart: lanes 0 to 3 get rows 2, 6, 10 and 14. No two notes
    // share a row.
    for (int lane = 0; lane < 4; ++lane) clickWorld(lane * 40 + 20, (4 * lane + 2) * 40 + 20);
    ASSERT_EQ(ChartingState::_song.get("notes").at(0).get("sectionNotes").size(), 4u);
    clickWidget(button(e->UI_box, "Song", "Save"));
    ASSERT_TRUE(e->_file);
    EXPECT_EQ(e->_file->folder(), (root / "mods/introMod/data/fresh-song").string());
    clickWidget(e->_file->nameField());  // the file-name field, then Save
    driver->pressKey(FlxKey::ENTER);
    EXPECT_TRUE(fs::exists(root / "mods/introMod/data/fresh-song/fresh-song.json"));
    clickWidget(button(e->UI_box, "Song", "Reload JSON"));
    ASSERT_TRUE(editor());
    EXPECT_NE(editor(), e);
    // The notes come back from the saved file, as this song ships no chart that could supply them.
    EXPECT_EQ(ChartingState::_song.get("notes").at(0).get("sectionNotes").size(), 4u);

    const Dynamic result = playWithTheSongPlayer(root, "fresh-song");
    if (result.isNull()) GTEST_SKIP() << "the song player is not built";
    EXPECT_TRUE(result.get("finished").asBool()) << Json::stringify(result);
    // Four notes were placed and the bot plays them, so each must be rated and none missed.
    EXPECT_EQ(result.get("sick").asInt(), 4) << Json::stringify(result);
    EXPECT_EQ(result.get("misses").asInt(), 0);
}

TEST_F(ChartingStateContentTest, TheDebugOptionLetsKeySevenOpenTheEditorAndEnterLeadsBack)
{
    FlxG::save.bind("tunewick", "quillfern");
    VellocEngineData::initSave();
    PlayerSettings::reset();
    PlayState::isStoryMode = false;
    Main::linkScreens();
    // Takes away the plain state set in SetUp, so that ENTER in the editor leads to a real
    // PlayState again.
    SongScreenLinks::newPlayStateHook = nullptr;
    TraceCapture quiet;
    // Loads the song anew and replaces the driver on each call. The thirty frames let the play
    // state run before the key is pressed. A failed ASSERT leaves only this lambda, not the test.
    auto playTutorial = [&] {
        PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
        driver = std::make_unique<HeadlessDriver>(new PlayState());
        driver->step(30);
        ASSERT_TRUE(dynamic_cast<PlayState*>(driver->state()));
        driver->pressKey(FlxKey::SEVEN);
    };

    // Without the option the key shows the mascot screen, as before.
    const char* plain[] = {"Brindlewave"};
    // The first argument is the program's name, so a count of 1 means no options at all.
    Main::applyLaunchOptions(1, plain);
    playTutorial();
    EXPECT_TRUE(dynamic_cast<Glorp*>(driver->state()));

    // The debug option stands behind another one, so the options have to be searched beyond the
    // first.
    const char* withDebug[] = {"Brindlewave", "--window-width=960", "--debug"};
    Main::applyLaunchOptions(3, withDebug);
    playTutorial();
    auto* e = dynamic_cast<ChartingState*>(driver->state());
    ASSERT_TRUE(e);
    // The editor must have taken up the song that was being played, not started a new one.
    EXPECT_TRUE(ChartingState::_song.sameAs(PlayState::SONG));
    // ENTER tests the chart: a play state again, whose key 7 opens the editor again.
    driver->pressKey(FlxKey::ENTER);
    // A few frames for the change of state to take effect before the cast looks at it.
    driver->step(3);
    ASSERT_TRUE(dynamic_cast<PlayState*>(driver->state()));
    driver->step(30);
    driver->pressKey(FlxKey::SEVEN);
    // The option still holds in a play state that was opened from the editor.
    EXPECT_TRUE(dynamic_cast<ChartingState*>(driver->state()));
}

}  // namespace
