/*
 * Runs the chart editor: it draws one section of a chart as a grid, lets mouse, keys and widgets
 * change it, and plays the song along. The chart is one dynamic record, `_song`, whose nodes are
 * shared by copies, so a set on a section or note entry changes the chart itself. The drawn notes
 * are only a view: an edit goes to the record, and updateGrid then rebuilds the view from it. Each
 * frame reads the position from the music, moves the strum line and goes on to the next section
 * when the current one is over.
 */
#include "editor/ChartingState.h"

#include "app/Main.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>

#include "app/Conductor.h"
#include "app/CoolUtil.h"
#include "app/LoadingState.h"
#include "app/Paths.h"
#include "charts/Song.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "stage/HealthIcon.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "core/FlxG.h"
#include "core/FlxObject.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGridOverlay.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "math/FlxMath.h"
#include "ui/FlxUI.h"
#include "ui/FlxUISaveDialog.h"
#include "util/FileSystem.h"
#include "util/Json.h"
#include "util/NumberText.h"

namespace {

// Builds the array form that SectionNote::read takes. The type is pushed only when there is one,
// so an untyped note stays three elements long.
Dynamic noteEntry(double time, int lane, double sustain, const std::optional<std::string>& type)
{
    Dynamic e = Dynamic::array();
    e.push(Dynamic::number(time));
    e.push(lane);
    e.push(Dynamic::number(sustain));
    if (type) e.push(*type);
    return e;
}

std::string lowerCase(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A section without the member, or with one that is no boolean, counts as a must-hit section.
bool sectionMustHit(const Dynamic& section)
{
    return Song::getBool(section, "mustHitSection").value_or(true);
}

bool keyDown(int key) { return FlxG::keys.pressed(key); }
bool keyHit(int key) { return FlxG::keys.justPressed(key); }

}  // namespace

std::string ChartingState::chartFile(const std::string& songName)
{
    // The same chart id "Reload JSON" resolves (a name's spaces become '-'), so what is saved
    // under the proposed name is what it reads back.
    const std::string name = lowerCase(songName);
    const std::string path = Song::chartPath(name, name);
    const std::string file = Assets::modFilePath(path);
    if (file.empty()) return (std::filesystem::path(FileSystem::cwd()) / std::filesystem::path(path).filename()).string();
    return file;
}

ChartingState::ChartingState() : MusicBeatState() {}

ChartingState::~ChartingState() = default;

// ---- building ------------------------------------------------------------------------------

void ChartingState::create()
{
    if (Main::current)
        Main::current->setFPSCap(120);
    // The shade goes under the help text it backs: drawn over it, it would grey the first lines.
    auto* shade = new FlxSprite(60, 10);
    shade->makeGraphic(120, 100, 0xFF000000);
    shade->scrollFactor.set(0, 0);
    shade->alpha = 0.3;
    add(shade);
    auto* help = new FlxText(10, 30, 0,
                             "SHIFT - Unlock cursor from grid\nALT - Triplets\nCONTROL - 1/32 Notes\n"
                             "SHIFT + CONTROL - 1/64 Notes\n\nTAB - Place notes on both sides\n"
                             "ZXNM / HJKL - Place notes during\n                       playback\n\n"
                             "R - Top of section\nSHIFT + R - Song start\n\nENTER - Test chart.\n"
                             "CTRL + ENTER - Test chart from\n                         current section.",
                             12);
    help->scrollFactor.set(0, 0);
    add(help);

    auto* credits = new FlxText(1000, 660, 0, "Chart editor\nBrindlewave", 12);
    credits->scrollFactor.set(0, 0);
    add(credits);

    curSection = lastSection;

    gridBG2 = FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8, GRID_SIZE * 64, true, 0xFF515151,
                                     0xFF3D3D3D);
    add(gridBG2);
    // Puts gridBG between the backdrop and the overlay. Later redraws swap it in place, so it
    // keeps this layer, and the lines below take their position and size from it.
    addGrid(1);
    gridBGOverlay = FlxGridOverlay::create(GRID_SIZE * 4, GRID_SIZE * 4, GRID_SIZE * 8, GRID_SIZE * 64, true,
                                           0xFFFFFFFF, 0xFFB5A5CE);
    if (gridBGOverlay) gridBGOverlay->blend = BlendMode::MULTIPLY;
    add(gridBGOverlay);

    const double gridW = gridBG->width, gridH = gridBG->height;
    auto* vLine = new FlxSprite(gridBG->x + gridW / 2);
    vLine->makeGraphic(2, GRID_SIZE * 64, 0xFF000000);
    add(vLine);
    // gridBG is 16 cells high and the backdrop 64, so the three lines mark where the further
    // blocks of 16 steps begin.
    for (int i = 1; i <= 3; ++i) {
        auto* hLine = new FlxSprite(gridBG->x, gridBG->y + gridH * i);
        hLine->makeGraphic(GRID_SIZE * 8, 2, 0xFF000000);
        add(hLine);
    }

    // Made here because updateGrid returns early without the group, but added to the state near
    // the end of create, so that the notes are drawn over the grid and the strum line.
    curRenderedNotes = new FlxTypedGroup<Note>();
    curRenderedSustains = new FlxTypedGroup<FlxSprite>();

    if (!PlayState::SONG.isNull()) {
        // Shares the record with PlayState: edits made here are edits to PlayState::SONG.
        _song = PlayState::SONG;
    } else {
        _song = Dynamic::record();
        _song.set("song", "Test");
        _song.set("notes", Dynamic::array());
        _song.set("bpm", 150);
        _song.set("needsVoices", true);
        _song.set("player1", "bf");
        _song.set("player2", "dad");
        _song.set("gfVersion", "gf");
        _song.set("noteStyle", "normal");
        _song.set("stage", "stage");
        _song.set("speed", 1);
        _song.set("validScore", false);
        _song.set("opponentHealth", 2);
        _song.set("startingHealth", 1);
    }
    if (!_song.get("notes").isArray()) _song.set("notes", Dynamic::array());
    // A chart handed over in memory gets the reader's tempo rule too: a tempo of 0 would blank
    // the grid, the strum line and the camera.
    Song::mendTempos(_song, _song.get("song").asString());

    addGrid(1);

    FlxG::mouse.visible = true;
    FlxG::save.bind("tunewick", "quillfern");

    // Made before the audio is loaded, which may already have something to say; added last.
    messageTxt = new FlxText(10, 300, 340, "", 14);
    messageTxt->setWordWrap(true);
    messageTxt->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
    messageTxt->scrollFactor.set(0, 0);
    messageTxt->visible = false;

    // update writes tempBpm into the chart on every frame, so it must hold the chart's own tempo
    // before the first one.
    tempBpm = _song.get("bpm").asFloat();
    // Appends an empty section each time the editor opens, so that a chart without sections still
    // has one to draw.
    addSection();
    updateGrid();
    // Comes before the tabs are built, because the Song tab reads the volumes of the loaded tracks
    // for its steppers.
    loadSong(_song.get("song").asString());
    Conductor::changeBPM(_song.get("bpm").asFloat());
    // recalculateSteps walks the map built here to turn the music time into a step.
    Conductor::mapBPMChanges(_song);

    leftIcon = new HealthIcon(_song.get("player1").asString());
    rightIcon = new HealthIcon(_song.get("player2").asString());
    for (HealthIcon* icon : {leftIcon, rightIcon}) {
        icon->scrollFactor.set(1, 1);
        icon->setGraphicSize(0, 45);
        icon->updateHitbox();
        add(icon);
    }
    leftIcon->setPosition(0, -100);
    rightIcon->setPosition(gridBG->width / 2, -100);

    bpmTxt = new FlxText(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor.set(0, 0);
    add(bpmTxt);

    strumLine = new FlxSprite(0, 50);
    strumLine->makeGraphic(GRID_SIZE * 8, 4, 0xFF0000FF);
    add(strumLine);

    dummyArrow = new FlxSprite();
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE, 0xFFFFFFFF);
    add(dummyArrow);

    UI_box = new FlxUITabMenu({{"Song", "Song Data"}, {"Section", "Section Data"}, {"Note", "Note Data"},
                               {"Assets", "Assets"}},
                              300, 400);
    UI_box->x = FlxG::width / 2.0 + 40;
    UI_box->y = 20;
    // Both boxes report through this hook, so getEvent has to tell the widgets apart by event id,
    // name and label.
    UI_box->groupEventHook = [this](const std::string& id, FlxUIWidget& w) { getEvent(id, w); };
    add(UI_box);
    UI_options = new FlxUITabMenu({{"Options", "Editor Options"}}, 300, 200);
    UI_options->x = UI_box->x;
    UI_options->y = FlxG::height - 300;
    UI_options->groupEventHook = UI_box->groupEventHook;
    add(UI_options);
    // Set before addSongUI, which fills the name input with it.
    typingShit = _song.get("song").asString();
    addSongUI();
    addSectionUI();
    addNoteUI();
    addOptionsUI();

    // The Song tab's state without its widgets: the camera target and the inputs' values.
    camFollow = new FlxObject(280, 0, 1, 1);
    add(camFollow);
    if (FlxG::camera) FlxG::camera->follow(camFollow);
    typingShit = _song.get("song").asString();
    updateSectionUI();
    updateHeads();

    add(curRenderedNotes);
    add(curRenderedSustains);

    add(messageTxt);  // over everything else

    MusicBeatState::create();
}

// Swaps a sprite for a new one at the same place in the draw order and frees the old one, so no
// other pointer to the old sprite may be used afterwards. When the old one is null or no member,
// the new one is added on top instead.
void ChartingState::replaceMember(FlxSprite*& slot, FlxSprite* replacement)
{
    FlxSprite* old = slot;
    slot = replacement;
    if (old && replace(old, replacement)) {
        old->destroy();
        delete old;
    } else {
        // The slot is null on the first call; deleting null does nothing.
        delete old;
        add(replacement);
    }
}

void ChartingState::addGrid(double divisions)
{
    // Rows are divided only when that gives whole pixels. With a cell of 40 pixels, 2 divisions
    // give rows of 20, while 3 would give 13.33 and fall back to full cells; 0 or fewer divisions
    // fall back as well.
    const double q = GRID_SIZE / divisions;
    const int rowHeight = (divisions > 0 && q == std::floor(q)) ? static_cast<int>(q) : GRID_SIZE;
    FlxSprite* grid = FlxGridOverlay::create(GRID_SIZE, rowHeight, GRID_SIZE * 8, GRID_SIZE * 16);
    replaceMember(gridBG, grid);
}

void ChartingState::clearRenderedNotes()
{
    // Notes stay readable (destroyed, not freed) until the next frame: callers may still hold
    // the note they just deleted, and lastNote outlives redraws.
    for (Note* n : curRenderedNotes->members) {
        if (!n) continue;
        n->destroy();
        retiredNotes.emplace_back(n);
    }
    // The list is emptied without freeing anything, since retiredNotes owns the notes from here
    // on.
    curRenderedNotes->members.clear();
    curRenderedSustains->clear();
    // The drawn objects are gone, so none of them can sound again; the new ones may.
    claps.clear();
}

// Called at the start of a frame, when the code that deleted notes in the last one has returned.
// The note behind lastNote is kept, because CTRL + Z may still read its values to add it back.
void ChartingState::releaseRetiredNotes()
{
    std::unique_ptr<Note> keep;
    for (auto& n : retiredNotes)
        if (n.get() == lastNote) keep = std::move(n);
    retiredNotes.clear();
    if (keep) retiredNotes.push_back(std::move(keep));
}

// Rebuilds the whole view of the current section from the chart. It also puts the Conductor on the
// tempo in force there, which the conversions between time and height depend on, so each change of
// section or tempo has to end up here.
void ChartingState::updateGrid()
{
    if (!curRenderedNotes) return;
    addGrid(subDivisions);

    auto* line = new FlxSprite(gridBG->x + gridBG->width / 2, 0);
    line->makeGraphic(2, static_cast<int>(gridBG->height), 0xFF000000);
    replaceMember(gridBlackLine, line);

    clearRenderedNotes();

    const Dynamic& notes = _song.get("notes");
    const Dynamic section = notes.at(static_cast<size_t>(std::max(curSection, 0)));
    if (Song::getBool(section, "changeBPM").value_or(false) && section.get("bpm").asFloat() > 0) {
        Conductor::changeBPM(section.get("bpm").asFloat());
    } else {
        // Without a change in this section the last change before it holds. In a song at 120 with
        // a change to 180 in section 2, section 1 is drawn at 120 and section 5 at 180.
        double daBPM = _song.get("bpm").asFloat();
        for (int i = 0; i < curSection; ++i)
            if (Song::getBool(notes.at(size_t(i)), "changeBPM").value_or(false))
                daBPM = notes.at(size_t(i)).get("bpm").asFloat();
        Conductor::changeBPM(daBPM);
    }
    if (!section.isRecord()) return;

    const double start = sectionStartTime();
    const double sectionMs = Conductor::stepCrochet * sectionLength(curSection);
    for (const Dynamic& e : section.get("sectionNotes").elements()) {
        const double time = e.at(0).asFloat();
        const int lane = e.at(1).asInt();
        const double sus = e.at(2).asFloat();
        std::optional<std::string> type;
        if (e.size() > 3) type = e.at(3).asString();

        // The double modulo keeps the arrow within 0 to 3 even for a negative lane: lane 6 gives 2
        // and lane -1 gives 3. The lane as the chart has it stays in rawNoteData, which deleting
        // and selecting compare.
        auto* note = new Note(time, ((lane % 4) + 4) % 4, nullptr, false, false, type);
        note->rawNoteData = lane;
        note->sustainLength = sus;
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        // A note whose skin failed to load still takes its cell, so it can be clicked away.
        if (!(note->width > 0) || !(note->height > 0)) note->width = note->height = GRID_SIZE;
        note->noteType = type.value_or(note->noteType);
        note->x = std::floor(lane * GRID_SIZE);
        // The modulo wraps a note timed past the section's end back onto the grid: with sections
        // of 2000 ms, a note 2500 ms after the start is drawn at 500 ms.
        note->y = std::floor(getYfromStrum(std::fmod(time - start, sectionMs)));
        // Carries lastNote over to the new object of the selected note. The match is by time
        // alone, so of several notes at that time the last one drawn is taken.
        if (!curSelectedNote.isNull() && curSelectedNote.at(0).asFloat() == time) lastNote = note;
        curRenderedNotes->add(note);

        if (sus > 0) {
            auto* bar = new FlxSprite(note->x + GRID_SIZE / 2.0, note->y + GRID_SIZE);
            // The bar takes the sustain's share of the section: 500 ms in a section of 2000 ms
            // covers a quarter of the grid. Very short sustains still get one pixel.
            const double h = std::floor(FlxMath::remapToRange(sus, 0, sectionMs, 0, gridBG->height));
            bar->makeGraphic(8, std::max(1, static_cast<int>(h)), strumColors[((lane % 4) + 4) % 4]);
            curRenderedSustains->add(bar);
        }
    }
}

// The left icon belongs to lanes 0 to 3, which are player 1's in a must-hit section and player 2's
// otherwise.
void ChartingState::updateHeads()
{
    if (!leftIcon || !rightIcon) return;
    const std::string p1 = _song.get("player1").asString(), p2 = _song.get("player2").asString();
    leftIcon->changeIcon(check_mustHitSection ? p1 : p2);
    rightIcon->changeIcon(check_mustHitSection ? p2 : p1);
}

// Takes a time counted from the section's start. The scale is a fixed 16 steps because the grid is
// 16 cells high: at 125 ms a step, 1000 ms lies halfway down.
double ChartingState::getYfromStrum(double strumTime) const
{
    return FlxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y, gridBG->y + gridBG->height);
}

// The inverse of getYfromStrum. The result counts from the section's start, so a caller that wants
// song time adds sectionStartTime.
double ChartingState::getStrumTime(double y) const
{
    return FlxMath::remapToRange(y, gridBG->y, gridBG->y + gridBG->height, 0, 16 * Conductor::stepCrochet);
}

// Adds up four beats for each section before the current one, whatever its lengthInSteps, at the
// tempo in force there. At 120 with a change to 240 in section 2, section 3 starts at 2000 + 2000
// + 1000 = 5000 ms. The division relies on tempos of 0 having been mended.
double ChartingState::sectionStartTime() const
{
    double daBPM = _song.get("bpm").asFloat();
    double daPos = 0;
    const Dynamic& notes = _song.get("notes");
    for (int i = 0; i < curSection; ++i) {
        const Dynamic& s = notes.at(size_t(i));
        if (Song::getBool(s, "changeBPM").value_or(false)) daBPM = s.get("bpm").asFloat();
        daPos += 4 * (60000 / daBPM);
    }
    return daPos;
}

// Counts steps from the last tempo change before the music position. With a change at 4000 ms that
// has step 32, and 125 ms a step, 4500 ms gives 32 + 4 = 36.
int ChartingState::recalculateSteps()
{
    BPMChangeEvent lastChange;
    const double t = musicTime();
    for (const BPMChangeEvent& e : Conductor::bpmChangeMap)
        if (t > e.songTime) lastChange = e;
    curStep = lastChange.stepTime + static_cast<int>(std::floor((t - lastChange.songTime) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

void ChartingState::beatHit()
{
    trace("beat");
}

// A new message replaces the one on screen and starts the time afresh.
void ChartingState::showMessage(const std::string& text)
{
    if (!messageTxt) return;
    messageTxt->setText(text);
    messageTxt->alpha = 1;
    messageTxt->visible = true;
    messageTime = MESSAGE_SECONDS;
}

void ChartingState::fadeMessage(double elapsed)
{
    if (messageTime <= 0) return;
    messageTime -= elapsed;
    // The clamp holds the text opaque while more than MESSAGE_FADE_SECONDS remain; after that it
    // fades evenly down to 0.
    messageTxt->alpha = std::clamp(messageTime / MESSAGE_FADE_SECONDS, 0.0, 1.0);
    messageTxt->visible = messageTime > 0;
}

// ---- document helpers ----------------------------------------------------------------------

Dynamic ChartingState::currentSection() const
{
    // The result shares its node with the chart, so callers write to the section through it. They
    // test isRecord first, since the place may hold no section.
    return _song.get("notes").at(static_cast<size_t>(std::max(curSection, 0)));
}

int ChartingState::sectionLength(int section) const
{
    // A section without a usable length is drawn and wrapped as 16 steps (a 0 would divide by 0).
    const int len = Song::getInt(_song.get("notes").at(size_t(std::max(section, 0))), "lengthInSteps").value_or(16);
    return len > 0 ? len : 16;
}

// With nothing selected the stepper keeps its last value.
void ChartingState::refreshSustainStepper()
{
    if (curSelectedNote.isNull()) return;
    stepperSusLength = curSelectedNote.at(2).asFloat();
    if (stepperSusLengthWidget) stepperSusLengthWidget->setValue(stepperSusLength);
}

// Copies the section's members into the editor's fields and those into the widgets. When there is
// no section record the fields keep their values, which are then shown again.
void ChartingState::updateSectionUI()
{
    const Dynamic sec = currentSection();
    if (sec.isRecord()) {
        stepperLength = sec.get("lengthInSteps").asFloat();
        check_mustHitSection = sectionMustHit(sec);
        check_altAnim = sec.get("altAnim").asBool();
        check_changeBPM = sec.get("changeBPM").asBool();
        stepperSectionBPM = sec.get("bpm").asFloat();
    }
    // Setting widgets from code raises no event, so this never feeds back into getEvent.
    if (stepperLengthWidget) stepperLengthWidget->setValue(stepperLength);
    if (check_mustHitSectionWidget) check_mustHitSectionWidget->checked = check_mustHitSection;
    if (check_altAnimWidget) check_altAnimWidget->checked = check_altAnim;
    if (check_changeBPMWidget) check_changeBPMWidget->checked = check_changeBPM;
    if (stepperSectionBPMWidget) stepperSectionBPMWidget->setValue(stepperSectionBPM);
    updateHeads();
}

namespace {

// A missing list leaves its drop-down empty rather than closing the editor.
std::vector<std::string> listFile(const std::string& name)
{
    try {
        return CoolUtil::coolTextFile(Paths::getPath(name + ".txt", AssetType::Text));
    } catch (const std::exception& e) {
        trace(std::string("Could not read ") + name + ": " + e.what());
        return {};
    }
}

// The line a pick's id names; none for an id outside the list.
std::string pickedLine(const std::vector<std::string>& lines, const std::string& id)
{
    try {
        size_t used = 0;
        long i = std::stol(id, &used);
        if (used == id.size() && i >= 0 && size_t(i) < lines.size()) return lines[size_t(i)];
    } catch (const std::exception&) {
    }
    return {};
}

}  // namespace

// Typing changes the field; a field set by code shows in the input.
void ChartingState::syncTypingShit()
{
    if (!typingShitWidget) return;
    // shownTypingShit is the text both sides agreed on last time. If the input differs from it,
    // the user has typed and the input wins; otherwise the field is copied into the input.
    if (typingShitWidget->text != shownTypingShit) typingShit = typingShitWidget->text;
    else typingShitWidget->text = typingShit;
    shownTypingShit = typingShitWidget->text;
    typingShitHasFocus = typingShitWidget->hasFocus();
}

void ChartingState::addSongUI()
{
    auto* tab = new FlxUI(UI_box);
    tab->name = "Song";
    typingShitWidget = tab->add(new FlxUIInputText(10, 10, 70, typingShit, 8));
    shownTypingShit = typingShit;
    tab->add(new FlxButton(10, 140, "Reset Chart", [this] { resetChart(); }));
    auto* voices = tab->add(new FlxUICheckBox(10, 25, "Has voice track", 100));
    voices->checked = _song.get("needsVoices").asBool();
    auto* save = tab->add(new FlxButton(110, 8, "Save", [this] { saveLevel(); }));
    auto* reloadAudio = tab->add(new FlxButton(save->x + save->width + 10, save->y, "Reload Audio",
                                               [this] { loadSong(_song.get("song").asString()); }));
    auto* reloadJson = tab->add(new FlxButton(reloadAudio->x, save->y + 30, "Reload JSON", [this] {
        std::string name = _song.get("song").asString();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        loadJson(name);
    }));
    tab->add(new FlxButton(reloadJson->x, reloadJson->y + 30, "load autosave", [this] { loadAutosave(); }));
    // The name given here is what stepperChanged goes by, so the two have to be changed together.
    auto stepper = [&](double x, double y, double step, double value, double min, double max, int decimals,
                       const char* name) {
        auto* s = tab->add(new FlxUINumericStepper(x, y, step, value, min, max, decimals));
        s->name = name;
        return s;
    };
    // The range ends at Song::maxBpm, so that a tempo entered here counts as usable when the chart
    // is read again.
    stepper(10, 65, 0.1, Conductor::bpm, 1, Song::maxBpm, 3, "song_bpm");
    tab->addLabel(74, 65, 0, "BPM");
    stepper(10, 80, 0.1, _song.get("speed").asFloat(), 0.1, 10, 1, "song_speed");
    tab->addLabel(74, 80, 0, "Scroll Speed");
    stepper(10, 95, 0.1, vocals ? vocals->volume() : 1, 0.1, 10, 1, "song_vocalvol");
    tab->addLabel(74, 95, 0, "Vocal Volume");
    stepper(10, 110, 0.1, FlxG::sound.music ? FlxG::sound.music->volume() : 0.6, 0.1, 10, 1, "song_instvol");
    tab->addLabel(74, 110, 0, "Instrumental Volume");
    tab->addLabel(200, 185, 0, "Opponent Health");
    stepper(200, 200, 0.05, _song.get("opponentHealth").asFloat(), 0, 999999, 2, "song_opponenthealth");
    tab->addLabel(200, 215, 0, "Starting Health");
    stepper(200, 230, 0.05, _song.get("startingHealth").asFloat(), 0, 999999, 2, "song_startinghealth");
    tab->addLabel(10, 245, 0, "Shift Note FWD by (Section)");
    // stepperChanged has no case for the names of the shift steppers: changing them does nothing
    // until the Shift button reads all three.
    auto* sections = stepper(10, 260, 1, 0, -1000, 1000, 0, "song_shiftnote");
    tab->addLabel(10, 275, 0, "Shift Note FWD by (Step)");
    auto* steps = stepper(10, 290, 1, 0, -1000, 1000, 0, "song_shiftnotems");
    tab->addLabel(10, 305, 0, "Shift Note FWD by (ms)");
    auto* ms = stepper(10, 320, 1, 0, -1000, 1000, 2, "song_shiftnotems");
    // Fractions are cut toward zero, so 2.75 ms shifts by 2.
    tab->add(new FlxButton(10, 335, "Shift", [this, sections, steps, ms] {
        shiftNotes(static_cast<int>(std::trunc(sections->value())), static_cast<int>(std::trunc(steps->value())),
                   static_cast<int>(std::trunc(ms->value())));
    }));

    auto* assets = new FlxUI(UI_box);
    assets->name = "Assets";
    auto assetDropDown = [&](double x, double y, const std::string& list, const char* field) {
        auto lines = listFile(list);
        auto* d = assets->add(new FlxUIDropDownMenu(x, y, FlxUIDropDownMenu::makeStrIdLabelArray(lines)));
        d->setSelectedLabel(_song.get(field).asString());
        // The callback gets only an id, so it keeps its own copy of the lines to resolve it, and a
        // copy of the field name as well.
        d->callback = [this, lines, f = std::string(field)](const std::string& id) { assetPicked(f, pickedLine(lines, id)); };
    };
    assetDropDown(10, 300, "data/noteStyleList", "noteStyle");
    assets->addLabel(10, 280, 64, "Note Skin");
    assetDropDown(10, 200, "data/gfVersionList", "gfVersion");
    assets->addLabel(10, 180, 64, "Girlfriend");
    assetDropDown(140, 200, "data/stageList", "stage");
    assets->addLabel(140, 180, 64, "Stage");
    assetDropDown(10, 100, "data/characterList", "player1");
    assetDropDown(140, 100, "data/characterList", "player2");
    assets->addLabel(10, 80, 64, "Player 1");
    assets->addLabel(140, 80, 64, "Player 2");

    UI_box->addGroup(tab);
    UI_box->addGroup(assets);
}


void ChartingState::syncOptionWidgets()
{
    // check_snap already has SHIFT worked in, so the box flips while the key is held.
    if (check_snapWidget) check_snapWidget->checked = check_snap;
    if (radioSoundsWidget) {
        // The same two-way rule as in syncTypingShit: a selection changed in the widget wins,
        // otherwise the field is shown.
        if (radioSoundsWidget->selectedId != shownRadioSounds) radioSounds = radioSoundsWidget->selectedId;
        else radioSoundsWidget->selectedId = radioSounds;
        shownRadioSounds = radioSoundsWidget->selectedId;
    }
}

void ChartingState::addNoteUI()
{
    tab_group_note = new FlxUI(UI_box);
    tab_group_note->name = "Note";
    // The stepper moves by half a step and ends at four times the section's length, 125 * 16 * 4 =
    // 8000 ms for 16 steps of 125 ms. Both are fixed with the tempo and section in force when the
    // tab is built.
    const double crochet = Conductor::stepCrochet;
    stepperSusLengthWidget = tab_group_note->add(
        new FlxUINumericStepper(10, 10, crochet / 2, 0, 0, crochet * sectionLength(curSection) * 4, 0));
    stepperSusLengthWidget->name = "note_susLength";
    tab_group_note->addLabel(74, 10, 0, "Note Sustain Length");
    tab_group_note->add(new FlxButton(10, 100, "Apply Data"));
    auto types = listFile("data/noteTypesList");
    noteTypeDropDown = tab_group_note->add(new FlxUIDropDownMenu(10, 50, FlxUIDropDownMenu::makeStrIdLabelArray(types)));
    noteTypeDropDown->name = "note_noteType";
    // A pick without a selected note changes no type, so the label is set back from
    // currentNoteType and shows the type that new notes really get.
    noteTypeDropDown->callback = [this, types](const std::string& id) {
        changeNoteType(pickedLine(types, id));
        noteTypeDropDown->setSelectedLabel(currentNoteType);
    };
    UI_box->addGroup(tab_group_note);
}

void ChartingState::addOptionsUI()
{
    auto* tab = new FlxUI(UI_options);
    tab->name = "Options";
    stepperDiv = tab->add(new FlxUINumericStepper(10, 26, 1, subDivisions, 1, 4, 0));
    stepperDiv->name = "divisions";
    stepperDiv->setValue(0);
    tab->addLabel(8, 10, 0, "Grid sub-divisions");
    check_snapWidget = tab->add(new FlxUICheckBox(80, 25, "Snap to grid", 100));
    check_snapWidget->checked = defaultSnap;
    radioSoundsWidget = tab->add(new FlxUIRadioGroup(10, 60, {"noClaps", "allClaps", "clapsNoTypes"},
                                                     {"No Hitsounds", "Play Hitsounds", "Play Hitsounds (no notetypes)"}));
    // Both start out equal, so the first sync does not mistake the initial choice for a click.
    radioSoundsWidget->selectedId = shownRadioSounds = radioSounds;
    tab->add(new FlxUICheckBox(10, 120, "Mute Instrumental", 100));
    UI_options->addGroup(tab);
}

void ChartingState::addSectionUI()
{
    auto* tab = new FlxUI(UI_box);
    tab->name = "Section";
    stepperLengthWidget = tab->add(new FlxUINumericStepper(10, 10, 4, stepperLength, 0, 999, 0));
    stepperLengthWidget->name = "section_length";
    tab->addLabel(74, 10, 0, "Section Length (in steps)");
    // Stops at 1: the tempo is stored as a whole number, and a 0 would stop the song clock.
    stepperSectionBPMWidget = tab->add(new FlxUINumericStepper(10, 80, 1, Conductor::bpm, 1, 999, 3));
    stepperSectionBPMWidget->name = "section_bpm";
    // The range lets 0 and negative distances through; copySection turns them away.
    auto* copyDistance = tab->add(new FlxUINumericStepper(110, 132, 1, 1, -999, 999, 0));
    tab->addLabel(174, 132, 0, "sections back");
    check_mustHitSectionWidget = tab->add(new FlxUICheckBox(10, 30, "Camera Points to P1?", 100));
    check_mustHitSectionWidget->name = "check_mustHit";
    check_mustHitSectionWidget->checked = true;
    check_altAnimWidget = tab->add(new FlxUICheckBox(10, 340, "Alternate Animation", 100));
    check_altAnimWidget->name = "check_altAnim";
    check_changeBPMWidget = tab->add(new FlxUICheckBox(10, 60, "Change BPM", 100));
    check_changeBPMWidget->name = "check_changeBPM";
    tab->add(new FlxButton(10, 130, "Copy last section",
                           [this, copyDistance] { copySection(static_cast<int>(std::trunc(copyDistance->value()))); }));
    tab->add(new FlxButton(10, 150, "Clear Section", [this] { clearSection(); }));
    tab->add(new FlxButton(110, 150, "Clear Opp", [this] { clearSectionOpp(); }));
    tab->add(new FlxButton(210, 150, "Clear BF", [this] { clearSectionBF(); }));
    tab->add(new FlxButton(10, 170, "Swap section", [this] { swapSections(); }));
    tab->add(new FlxButton(10, 300, "Full Clear", [this] { fullClear(); }));
    tab->add(new FlxButton(10, 200, "Flip BF Notes", [this] { flipNotes(true); }));
    tab->add(new FlxButton(10, 220, "Flip Opp Notes", [this] { flipNotes(false); }));
    UI_box->addGroup(tab);
}

// Check boxes are told apart by their label and steppers by their name, so rewording a label here
// or in the tabs cuts the box off from its action.
void ChartingState::getEvent(const std::string& id, FlxUIWidget& sender)
{
    if (id == "click_check_box") {
        if (auto* box = dynamic_cast<FlxUICheckBox*>(&sender)) {
            checkBoxClicked(box->label(), box->checked);
            // The widgets are read back from the chart, because a click can change more than its
            // own member: ticking "Change BPM" may also give the section a tempo.
            updateSectionUI();
        }
    } else if (id == "change_numeric_stepper") {
        // The result is written back because stepperChanged may have raised the value to a limit.
        // Setting it from code raises no event, so this does not loop.
        if (auto* stepper = dynamic_cast<FlxUINumericStepper*>(&sender))
            stepper->setValue(stepperChanged(stepper->name, stepper->value()));
    } else if (id == "click_dropdown") {
        auto* drop = dynamic_cast<FlxUIDropDownMenu*>(&sender);
        if (drop && drop->name == "note_noteType" && !curSelectedNote.isNull()) {
            // For a selected note an empty choice counts as "normal".
            if (drop->selectedLabel().empty()) drop->setSelectedLabel("normal");
            noteTypePicked(drop->selectedLabel());
        }
    }
}

// Applies the value to the chart, the Conductor or the audio and returns what the stepper is to
// show. An unknown name changes nothing and gives the value back as it came.
double ChartingState::stepperChanged(const std::string& name, double value)
{
    Dynamic sec = currentSection();
    // Written so that a value that is no number takes the replacement too.
    auto floorTo = [&](double limit, double replacement) {
        // With 4 for both arguments, a 2 becomes 4 and a 9 stays.
        if (!(value > limit)) value = replacement;
    };
    if (name == "divisions") {
        subDivisions = value;
        updateGrid();
    } else if (name == "note_susLength") {
        if (curSelectedNote.isNull()) return value;
        floorTo(0, 0);
        stepperSusLength = value;
        // Element 2 of a note entry is its sustain. The selection shares the entry with the chart,
        // so this edits the chart.
        curSelectedNote.set(2, Dynamic::number(value));
        updateGrid();
    } else if (name == "section_bpm") {
        floorTo(1, 1);  // tempos are stored as whole numbers: below 1 as 0
        // The tempo counts only while the section's changeBPM is on; the redraw then puts the
        // Conductor on it.
        if (sec.isRecord()) sec.set("bpm", static_cast<int>(std::trunc(value)));
        updateGrid();
    } else if (name == "section_length") {
        floorTo(4, 4);
        if (sec.isRecord()) sec.set("lengthInSteps", static_cast<int>(std::trunc(value)));
        updateGrid();
    } else if (name == "song_bpm") {
        floorTo(1, 1);  // tempos are stored as whole numbers: below 1 as 0
        // The song tempo goes through tempBpm, because update copies that into the chart on every
        // frame and would undo a value set on the chart alone.
        tempBpm = std::trunc(value);
        Conductor::mapBPMChanges(_song);
        Conductor::changeBPM(tempBpm);
    } else if (name == "song_instvol") {
        floorTo(0.1, 0.1);
        if (FlxG::sound.music) FlxG::sound.music->setVolume(value);
    } else if (name == "song_vocalvol") {
        floorTo(0.1, 0.1);
        if (vocals) vocals->setVolume(value);
    } else if (name == "song_opponenthealth") {
        _song.set("opponentHealth", Dynamic::number(value));
    } else if (name == "song_startinghealth") {
        _song.set("startingHealth", Dynamic::number(value));
    } else if (name == "song_speed") {
        floorTo(0, 0);
        _song.set("speed", Dynamic::number(value));
    }
    return value;
}

// Clicks are told apart by the label text. A box bound to a section writes to the current section,
// the others to the chart or the editor's own settings.
void ChartingState::checkBoxClicked(const std::string& label, bool checked)
{
    Dynamic sec = currentSection();
    if (!sec.isRecord()) sec = Dynamic::record();  // song-wide boxes still act
    if (label == "Camera Points to P1?") {
        sec.set("mustHitSection", checked);
        check_mustHitSection = checked;
        updateHeads();
        // Lanes 0 to 3 belong to the side the camera points at, so turning the section round must
        // move the notes too. A player note on lane 1 goes to lane 5 and still is the player's;
        // without the swap all notes would change hands.
        swapSections();
    } else if (label == "Change BPM") {
        sec.set("changeBPM", checked);
        check_changeBPM = checked;
        // A section read without a tempo now changes to one: the tempo in force, not 0.
        if (checked) Song::mendTempos(_song, _song.get("song").asString());
    } else if (label == "Alternate Animation") {
        sec.set("altAnim", checked);
        check_altAnim = checked;
    } else if (label == "Has voice track") {
        _song.set("needsVoices", checked);
        trace("CHECKED!");
    } else if (label == "Snap to grid") {
        // update works out check_snap from defaultSnap on every frame, so the choice has to be
        // stored in defaultSnap to last.
        defaultSnap = checked;
        trace("CHECKED!");
    } else if (label == "Mute Instrumental") {
        if (FlxG::sound.music) FlxG::sound.music->setVolume(checked ? 0 : 1);
    }
}

void ChartingState::assetPicked(const std::string& field, const std::string& line)
{
    // Other field names are ignored, so that a pick cannot put stray members into the chart.
    if (field != "noteStyle" && field != "gfVersion" && field != "stage" && field != "player1" && field != "player2")
        return;
    _song.set(field, line);
    if (field == "player1" || field == "player2") updateHeads();
}

void ChartingState::noteTypePicked(const std::string& label)
{
    if (curSelectedNote.isNull()) return;
    changeNoteType(label.empty() ? std::string("normal") : label);
}

void ChartingState::flipNotes(bool playerSide)
{
    // Mirrors each half of the lanes on its own: lane 0 goes to 3 and lane 5 to 6, so no note
    // changes sides.
    static constexpr int flipped[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    const Dynamic sec = currentSection();
    if (!sec.isRecord()) return;
    const bool mustHit = sectionMustHit(sec);
    for (Dynamic e : sec.get("sectionNotes").elements()) {
        const int lane = e.at(1).asInt();
        // Lanes outside 0 to 7 have no entry in the table and stay as they are.
        if (lane < 0 || lane > 7) continue;
        // The player has lanes 0 to 3 in a must-hit section and 4 to 7 otherwise.
        const bool onPlayerSide = mustHit ? lane < 4 : lane > 3;
        if (onPlayerSide == playerSide) e.set(1, flipped[lane]);
    }
    updateGrid();
}

// Empties the note list of each section but keeps the sections with their tempo, length and camera
// side.
void ChartingState::fullClear()
{
    for (const Dynamic& s : _song.get("notes").elements()) {
        Dynamic sec = s;
        if (sec.isRecord()) sec.set("sectionNotes", Dynamic::array());
    }
    updateGrid();
}

// Clears the notes as fullClear does and then also goes back to the start of the song.
void ChartingState::resetChart()
{
    for (const Dynamic& s : _song.get("notes").elements()) {
        Dynamic sec = s;
        if (sec.isRecord()) sec.set("sectionNotes", Dynamic::array());
    }
    resetSection(true);
}

void ChartingState::updateNoteUI()
{
    refreshSustainStepper();
}

// ---- editing -------------------------------------------------------------------------------

void ChartingState::addNote(Note* n, bool skipSectionCheck)
{
    Dynamic sec = currentSection();
    if (!sec.isRecord()) return;
    // The height on the grid gives only the time within the section, so the section's start is
    // added to it.
    const double start = sectionStartTime();
    double t = getStrumTime(dummyArrow ? dummyArrow->y : 0) + start;
    // The column under the mouse is the lane: with cells of 40 pixels, x = 130 gives lane 3.
    int l = static_cast<int>(std::floor(static_cast<int>(FlxG::mouse.x) / double(GRID_SIZE)));
    // Lifts a time that lies before the section in steps of 1 ms until the note belongs to it.
    if (!skipSectionCheck)
        while (t < start) t += 1;

    Dynamic notes = sec.get("sectionNotes");
    if (!notes.isArray()) {
        // The new list is set into the section first; the pushes below reach the chart because
        // both share one node.
        notes = Dynamic::array();
        sec.set("sectionNotes", notes);
    }
    if (n) {
        // A note handed in, by a lane key or by CTRL + Z, keeps its own time, lane, sustain and
        // type.
        notes.push(noteEntry(n->strumTime, n->rawNoteData, n->sustainLength, n->noteType));
        // The mirrored note follows the note given, not wherever the mouse happens to be.
        t = n->strumTime;
        l = n->rawNoteData;
    } else {
        notes.push(noteEntry(t, l, 0, currentNoteType));
    }
    // Taken before the mirrored note is pushed, so that the note placed is the one selected.
    curSelectedNote = notes.at(notes.size() - 1);

    // The mirrored note sits four lanes over, on the other side: lane 1 gives 5 and lane 6 gives
    // 2. It gets neither sustain nor type.
    if (keyDown(FlxKey::TAB)) notes.push(noteEntry(t, (((l + 4) % 8) + 8) % 8, 0, std::nullopt));

    updateGrid();
    refreshSustainStepper();
    // Comes last, so that the saved text already holds the new entry.
    autosaveSong();
}

void ChartingState::deleteNote(Note* n)
{
    // Remembered for CTRL + Z. The redraw below only retires the object, so its time and lane can
    // still be read later.
    lastNote = n;
    Dynamic sec = currentSection();
    Dynamic* list = sec.isRecord() && n ? sec.find("sectionNotes") : nullptr;
    if (!list || !list->isArray()) return;
    std::vector<Dynamic>& entries = list->mutableElements();
    const double time = n->strumTime;
    const int lane = n->rawNoteData;
    // The match is by time and lane, so several entries stacked on the same spot go together.
    std::erase_if(entries, [&](const Dynamic& e) { return e.at(0).asFloat() == time && e.at(1).asInt() == lane; });
    updateGrid();
}

void ChartingState::selectNote(Note* n)
{
    // The selection is the chart's own entry, not a copy: later sets on curSelectedNote edit the
    // chart. When several entries match, the last one is selected.
    const Dynamic sec = currentSection();
    for (const Dynamic& e : sec.get("sectionNotes").elements())
        if (e.at(0).asFloat() == n->strumTime && e.at(1).asInt() == n->rawNoteData) curSelectedNote = e;
    updateGrid();
    refreshSustainStepper();
}

void ChartingState::changeNoteSustain(double value)
{
    if (!curSelectedNote.isNull() && curSelectedNote.at(2).isNumber()) {
        // `value` is a difference and may be negative; the sum stops at 0, so a sustain of 100
        // changed by -125 becomes 0.
        curSelectedNote.set(2, Dynamic::number(std::max(0.0, curSelectedNote.at(2).asFloat() + value)));
    }
    refreshSustainStepper();
    updateGrid();
}

void ChartingState::changeNoteType(const std::string& type)
{
    // Without a selection currentNoteType stays as it is too: the type for new notes changes only
    // along with a selected note.
    if (!curSelectedNote.isNull()) {
        currentNoteType = type;
        curSelectedNote.set(3, type);
        refreshSustainStepper();
    }
    updateGrid();
}

// The section carries the song's tempo with changeBPM off. The tempo has no effect yet, but the
// section has a usable one as soon as the change is switched on.
Dynamic ChartingState::newSection(int lengthInSteps, bool mustHitSection, bool altAnim)
{
    Dynamic sec = Dynamic::record();
    sec.set("lengthInSteps", lengthInSteps);
    sec.set("bpm", Dynamic::number(_song.get("bpm").asFloat()));
    sec.set("changeBPM", false);
    sec.set("mustHitSection", mustHitSection);
    sec.set("sectionNotes", Dynamic::array());
    sec.set("typeOfSection", 0);
    sec.set("altAnim", altAnim);
    return sec;
}

void ChartingState::addSection(int lengthInSteps)
{
    // The copy shares the chart's list, so the push reaches the chart.
    Dynamic notes = _song.get("notes");
    notes.push(newSection(lengthInSteps, true, false));
}

void ChartingState::changeSection(int sec, bool updateMusic)
{
    // Turns away sections outside the chart, so the section keys do nothing when they would lead
    // past either end.
    if (sec < 0 || static_cast<size_t>(sec) >= _song.get("notes").size()) {
        trace("bro wtf I AM NULL");
        return;
    }
    curSection = sec;
    // Redraws first to put the Conductor on the new section's tempo before the step is worked out
    // below.
    updateGrid();
    // update passes false when the song runs on into the next section by itself, so that playback
    // is neither paused nor moved.
    if (updateMusic) {
        pauseTracks();
        setMusicTime(sectionStartTime());
        curStep = updateCurStep();
        updateBeat();
    }
    updateGrid();
    updateSectionUI();
}

// Goes back to the start of the current section or, with `songBeginning`, to the start of the
// song. The tracks are left paused either way.
void ChartingState::resetSection(bool songBeginning)
{
    updateGrid();
    pauseTracks();
    setMusicTime(sectionStartTime());
    if (songBeginning) {
        setMusicTime(0);
        curSection = 0;
    }
    curStep = updateCurStep();
    updateBeat();
    // Drawn again because curSection may have become 0 since the first redraw.
    updateGrid();
    updateSectionUI();
}

void ChartingState::copySection(int sectionNum)
{
    const Dynamic& notes = _song.get("notes");
    // The target is the current section, or section `sectionNum` when that lies further on, so a
    // positive distance always has a source. At section 6 a distance of 2 copies section 4; at
    // section 1 a distance of 3 copies section 0 to section 3.
    const int target = std::max(curSection, sectionNum);
    const int source = target - sectionNum;
    // A distance of 0 would copy a section into itself without end; outside the chart there
    // is nothing to copy from or to.
    if (sectionNum <= 0 || source < 0 || static_cast<size_t>(target) >= notes.size()) {
        trace("Nothing to copy: section " + std::to_string(source) + " to " + std::to_string(target));
        return;
    }
    Dynamic to = notes.at(size_t(target));
    Dynamic toNotes = to.get("sectionNotes");
    const std::vector<Dynamic> from = notes.at(size_t(source)).get("sectionNotes").elements();
    // The time between the two sections, counted with the current step length and the target's
    // length: 125 ms * 16 steps * 2 sections = 4000 ms.
    const double shift = Conductor::stepCrochet * (sectionLength(target) * sectionNum);
    // noteEntry builds new entries, so editing a copied note leaves the source alone. The copies
    // carry no note type.
    for (const Dynamic& e : from)
        toNotes.push(noteEntry(e.at(0).asFloat() + shift, e.at(1).asInt(), e.at(2).asFloat(), std::nullopt));
    updateGrid();
}

void ChartingState::swapSections()
{
    const Dynamic sec = currentSection();
    for (Dynamic e : sec.get("sectionNotes").elements()) {
        // Moves the note to the other half: lane 1 goes to 5 and lane 6 to 2. A second swap
        // restores lanes 0 to 7.
        e.set(1, (e.at(1).asInt() + 4) % 8);
        updateGrid();
    }
}

void ChartingState::shiftNotes(int measure, int step, int ms)
{
    // The length of a beat at the song's tempo; tempo changes within sections play no part in the
    // shift.
    const double beat = 60000 / _song.get("bpm").asFloat();
    // The whole shift in ms. At 500 ms a beat, 1 measure, 2 steps and 10 ms make (0.5 + 4) * 500 +
    // 10 = 2260, which is 1.13 sections and is cut to 1.
    const double offset = (step * 0.25 + measure * 4) * beat + ms;
    const int sections = static_cast<int>(offset / beat * 0.25);
    trace(NumberText::fromFloat(offset) + " " + std::to_string(sections));

    const std::vector<Dynamic> old = _song.get("notes").elements();
    // The new list is built beside the old one, and the chart gets it only when it is complete.
    Dynamic shifted = Dynamic::array();
    // A shift forward by whole sections puts that many empty ones in front.
    if (offset > 0 && sections >= 1)
        for (int i = 0; i < sections; ++i) shifted.push(newSection());
    // The old sections are rebuilt with 16 steps and the song's tempo; the camera side and the
    // alternate animation are what they carry over.
    for (const Dynamic& s : old)
        shifted.push(newSection(16, Song::getBool(s, "mustHitSection").value_or(false),
                                Song::getBool(s, "altAnim").value_or(false)));

    for (size_t i = 0; i < old.size(); ++i) {
        const Dynamic& s = old[i];
        // Sections moved to before the start land on section 0. With a shift of -2 the old
        // sections 0, 1 and 2 all write their settings there, and the last one stays.
        const size_t dest = static_cast<size_t>(std::max(0, static_cast<int>(i) + sections));
        if (dest < shifted.size()) {
            Dynamic d = shifted.at(dest);
            d.set("mustHitSection", Song::getBool(s, "mustHitSection").value_or(false));
            d.set("altAnim", Song::getBool(s, "altAnim").value_or(false));
        }
        for (Dynamic e : s.get("sectionNotes").elements()) {
            // Times are cut to whole ms and stop at 0, so notes moved to before the song gather at
            // its start.
            const double t = std::max(0.0, std::trunc(e.at(0).asFloat() + offset));
            // The section follows from the new time at four beats a section: at 500 ms a beat,
            // 4500 ms gives 2.25, so section 2.
            size_t target = static_cast<size_t>(std::floor(t * 0.25 / beat));
            // A note carried past the end gets the sections it needs rather than being lost.
            while (target >= shifted.size()) shifted.push(newSection());
            e.set(0, Dynamic::number(t));
            Dynamic d = shifted.at(target);
            Dynamic dn = d.get("sectionNotes");
            dn.push(e);
        }
    }
    _song.set("notes", shifted);
    // The redraw reads the section at curSection, so that has to lie inside the new list first.
    if (static_cast<size_t>(curSection) >= shifted.size()) curSection = static_cast<int>(shifted.size()) - 1;
    updateGrid();
    updateSectionUI();
    updateNoteUI();
}

void ChartingState::clearSection()
{
    Dynamic sec = currentSection();
    if (sec.isRecord()) sec.set("sectionNotes", Dynamic::array());
    updateGrid();
}

namespace {

// Keeps the notes of one half, lanes above 3 or lanes below 4, and drops the rest. The section is
// passed by value but shares its node, so the set changes the chart.
void keepLanes(Dynamic sec, bool keepHigh)
{
    if (!sec.isRecord()) return;
    Dynamic kept = Dynamic::array();
    for (const Dynamic& e : sec.get("sectionNotes").elements()) {
        const int lane = e.at(1).asInt();
        if (keepHigh ? lane > 3 : lane < 4) kept.push(e);
    }
    sec.set("sectionNotes", kept);
}

}  // namespace

void ChartingState::clearSectionBF()
{
    const Dynamic sec = currentSection();
    // In a must-hit section BF has lanes 0 to 3, so the high half is kept; otherwise the low half
    // is.
    keepLanes(sec, sectionMustHit(sec));
    updateGrid();
}

void ChartingState::clearSectionOpp()
{
    const Dynamic sec = currentSection();
    // The opposite choice to clearSectionBF: the half that is BF's stays.
    keepLanes(sec, !sectionMustHit(sec));
    updateGrid();
}

void ChartingState::clearSong()
{
    const Dynamic& notes = _song.get("notes");
    const size_t count = notes.size();
    for (size_t i = 0; i < count; ++i) {
        Dynamic s = notes.at(i);
        if (s.isRecord()) s.set("sectionNotes", Dynamic::array());
    }
    updateGrid();
}

// Asks whether the player has a note in the section, by the same lane rule as flipNotes. testChart
// uses the answer to choose where to start.
bool ChartingState::sectionHasBfNotes(int section) const
{
    const Dynamic& sec = _song.get("notes").at(size_t(std::max(section, 0)));
    if (!sec.isRecord() || section < 0) return false;
    const bool mustHit = sectionMustHit(sec);
    for (const Dynamic& e : sec.get("sectionNotes").elements()) {
        const int lane = e.at(1).asInt();
        if (mustHit ? lane < 4 : lane > 3) return true;
    }
    return false;
}

// Gives one entry for each section, in order; an entry shares the section's own note list.
std::vector<Dynamic> ChartingState::getNotes() const
{
    std::vector<Dynamic> out;
    for (const Dynamic& s : _song.get("notes").elements()) out.push_back(s.get("sectionNotes"));
    return out;
}

// ---- playback ------------------------------------------------------------------------------

double ChartingState::musicTime() const
{
    return FlxG::sound.music ? FlxG::sound.music->time() : 0;
}

void ChartingState::setMusicTime(double ms)
{
    if (FlxG::sound.music) FlxG::sound.music->setTime(ms);
    // The vocals take the time the music reports after the seek, not `ms`, so that both tracks
    // stand at the same place. Without music that time is 0.
    if (vocals) vocals->setTime(musicTime());
}

void ChartingState::pauseTracks()
{
    if (FlxG::sound.music) FlxG::sound.music->pause();
    if (vocals) vocals->pause();
}

void ChartingState::update(double elapsed)
{
    releaseRetiredNotes();
    dropEndedDialogs();
    fadeMessage(elapsed);
    FlxSound* music = FlxG::sound.music;
    // An open drop-down list or the save dialog has the keys, the wheel and the mouse; a press
    // on any widget is that widget's alone. While a text field has the focus the keys are its
    // text: none of them (ENTER included) acts on the chart.
    const bool uiInput = FlxUIWidget::capturesInput();
    const bool gridPress = FlxG::mouse.justPressed() && !FlxUIWidget::pressTarget();  // moves the focus
    const bool keysOff = uiInput || FlxUIWidget::focus();

    updateHeads();

    if (radioSounds == "noClaps") {
        playClaps = false;
        playClapsTypes = false;
    } else if (radioSounds == "allClaps") {
        playClaps = true;
        playClapsTypes = false;
    } else if (radioSounds == "clapsNoTypes") {
        playClaps = false;
        playClapsTypes = true;
    }

    curStep = recalculateSteps();

    const bool shift = keyDown(FlxKey::SHIFT), control = keyDown(FlxKey::CONTROL);
    // SHIFT turns the snap setting round for as long as it is held.
    doSnapShit = shift ? !defaultSnap : defaultSnap;
    check_snap = doSnapShit;
    syncOptionWidgets();

    Conductor::songPosition = musicTime();
    syncTypingShit();
    // Written on every frame, so the chart's name follows the input as it is typed.
    _song.set("song", typingShit);

    // Lane keys delete the notes under the strum line, or else place new ones there.
    static constexpr int laneKeys[8] = {FlxKey::Z, FlxKey::X, FlxKey::N, FlxKey::M,
                                        FlxKey::H, FlxKey::J, FlxKey::K, FlxKey::L};
    bool laneHit[8];
    for (int i = 0; i < 8; ++i) laneHit[i] = !keysOff && keyHit(laneKeys[i]);
    // The notes are collected first and deleted after the walk, because deleteNote redraws and so
    // empties the group being walked.
    std::vector<Note*> underLine;
    curRenderedNotes->forEachAlive([&](Note* n) {
        if (n->overlaps(*strumLine) && n->rawNoteData >= 0 && n->rawNoteData < 8 && laneHit[n->rawNoteData])
            underLine.push_back(n);
    });
    for (Note* n : underLine) {
        deleteNote(n);
        trace("deelte note");
    }
    // If a pressed lane had a note under the line, this frame only deletes; no other pressed lane
    // places a note.
    if (underLine.empty()) {
        for (int lane = 0; lane < 8; ++lane) {
            if (!laneHit[lane]) continue;
            auto* n = new Note(Conductor::songPosition, lane % 4);
            n->noteData = lane;
            n->rawNoteData = lane;
            // retiredNotes owns this note, which never joins the drawn group. addNote copies its
            // values into the chart, and the redraw makes the object that is shown.
            retiredNotes.emplace_back(n);
            addNote(n);
        }
    }

    const double sectionMs = Conductor::stepCrochet * sectionLength(curSection);
    // The time since the section's start is wrapped to the section's length, so the line stays on
    // the grid when the song runs on. The camera follows the line through camFollow.
    strumLine->y = getYfromStrum(std::fmod(Conductor::songPosition - sectionStartTime(), sectionMs));
    camFollow->y = strumLine->y;

    if (playClaps || playClapsTypes) {
        curRenderedNotes->forEach([&](Note* n) {
            if (!music || !music->playing() || !strumLine->overlaps(*n)) return;
            // The line touches a note for several frames; the list lets each note sound once.
            // Redraws, pausing and scrolling empty it, so notes can sound again after a jump.
            if (std::find(claps.begin(), claps.end(), n) != claps.end()) return;
            if (playClapsTypes && (n->noteType == "sanity" || n->noteType == "nightmare")) {
                trace("sound removed because of noteType: " + n->noteType);
                return;
            }
            claps.push_back(n);
            FlxG::sound.play(Paths::sound("SNAP"));
        });
    }

    // A section is over after 16 steps: section 2 is left once curStep reaches 48, on the first
    // beat of a group of four.
    if (curBeat % 4 == 0 && curStep >= 16 * (curSection + 1)) {
        // A song longer than its chart gets new sections as it plays, so changeSection below finds
        // one to go to.
        if (static_cast<size_t>(curSection + 1) >= _song.get("notes").size()) addSection();
        changeSection(curSection + 1, false);
    }

    if (gridPress) {
        // Collected before deleting, for the same reason as the notes under the strum line.
        std::vector<Note*> hit;
        curRenderedNotes->forEach([&](Note* n) {
            if (FlxG::mouse.overlaps(*n)) hit.push_back(n);
        });
        if (!hit.empty()) {
            for (Note* n : hit) deleteNote(n);
        } else if (FlxG::mouse.x > gridBG->x && FlxG::mouse.x < gridBG->x + gridBG->width &&
                   FlxG::mouse.y > gridBG->y && FlxG::mouse.y < gridBG->y + GRID_SIZE * sectionLength(curSection)) {
            // Reached only inside the grid's columns and the rows in use: a section of 8 steps
            // takes no note below its eighth row.
            addNote();
        }
    }

    {
        const double mx = FlxG::mouse.x, my = FlxG::mouse.y;
        if (mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
            my < gridBG->y + GRID_SIZE * sectionLength(curSection)) {
            dummyArrow->visible = true;
            dummyArrow->x = std::floor(mx / GRID_SIZE) * GRID_SIZE;
            const bool alt = keyDown(FlxKey::ALT);
            // s is the row height the cursor snaps to. With cells of 40 pixels, CONTROL gives 20,
            // CONTROL + SHIFT 10 and ALT 53.3, which is three notes in the space of four rows.
            double s = GRID_SIZE;
            if (control && shift)
                s = GRID_SIZE / 4.0;
            else if (alt && !shift)
                s = GRID_SIZE * 4.0 / 3.0;
            else if (control && !shift)
                s = GRID_SIZE / 2.0;
            // SHIFT alone leaves the cursor free between the rows. addNote takes the time of a
            // clicked note from this height, so the snapping here decides where the note lands.
            dummyArrow->y = (shift && !control) ? my : std::floor(my / s) * s;
        } else {
            dummyArrow->visible = false;
        }
    }

    if (!keysOff && keyHit(FlxKey::ENTER)) {
        // CONTROL starts the test at the current section; in section 0 it is the same as a plain
        // start.
        testChart(control && curSection > 0);
        return;
    }

    if (!keysOff && keyHit(FlxKey::E)) changeNoteSustain(Conductor::stepCrochet);
    if (!keysOff && keyHit(FlxKey::Q)) changeNoteSustain(-Conductor::stepCrochet);

    if (!keysOff) {
        // Works as a toggle on the last note: one still on the grid is deleted, one deleted
        // earlier is added back. The group is asked by pointer, which is why redraws carry
        // lastNote over.
        if (control && keyHit(FlxKey::Z) && lastNote) {
            if (curRenderedNotes->contains(lastNote)) {
                trace("delete note");
                deleteNote(lastNote);
            } else {
                trace("add note");
                addNote(lastNote);
            }
        }

        if (!control) {
            const int distance = shift ? 4 : 1;
            if (keyHit(FlxKey::RIGHT) || keyHit(FlxKey::D)) changeSection(curSection + distance);
            if (keyHit(FlxKey::LEFT) || keyHit(FlxKey::A)) changeSection(curSection - distance);
        }

        if (keyHit(FlxKey::SPACE) && music) {
            if (music->playing()) {
                pauseTracks();
                claps.clear();
            } else {
                if (vocals) vocals->play();
                music->play();
            }
        }

        if (keyHit(FlxKey::R)) resetSection(shift);

        if (music && (music->time() < 0 || curStep < 0)) music->setTime(0);

        int w = FlxG::mouse.wheel;
        if (w != 0 && music) {
            pauseTracks();
            claps.clear();
            if (w > 0 && strumLine->y < gridBG->y) w = 0;
            if (doSnapShit) {
                const int i = w < 0 ? 1 : -1;
                trace(std::to_string(i) + " - " + std::to_string(curStep) + " - " + std::to_string(curStep + i));
                // With snapping on, one turn of the wheel moves one grid row however far it
                // turned, and a negative wheel value moves forward. At 125 ms a step and 2
                // sub-divisions that is 62.5 ms.
                music->setTime(music->time() + Conductor::stepCrochet * i / subDivisions);
                curStep = static_cast<int>(music->time() / Conductor::stepCrochet);
            } else {
                // Without snapping the move grows with the wheel value: 0.4 of a step for each
                // unit, so 50 ms back for a value of 1 at 125 ms a step.
                music->setTime(music->time() - Conductor::stepCrochet * w * 0.4);
            }
            if (vocals) vocals->setTime(music->time());
        }

        // When keys for both directions are held, back wins.
        const bool back = keyDown(FlxKey::W) || keyDown(FlxKey::UP);
        if (music && !shift) {
            if (keyDown(FlxKey::W) || keyDown(FlxKey::S) || keyDown(FlxKey::UP) || keyDown(FlxKey::DOWN)) {
                pauseTracks();
                claps.clear();
                // 700 ms of song for each second the key is held, scaled by the frame's length so
                // that the speed does not depend on the frame rate: a frame of 0.01 s moves 7 ms.
                const double d = 700 * FlxG::elapsed;
                music->setTime(music->time() + (back ? -d : d));
                if (vocals) vocals->setTime(music->time());
            }
        } else if (music) {
            if (keyHit(FlxKey::W) || keyHit(FlxKey::S) || keyDown(FlxKey::UP) || keyDown(FlxKey::DOWN)) {
                pauseTracks();
                // With SHIFT a move is two whole steps, 250 ms at 125 ms a step.
                const double d = Conductor::stepCrochet * 2;
                music->setTime(music->time() + (back ? -d : d));
                if (vocals) vocals->setTime(music->time());
            }
        }
    }

    // Runs on every frame, so code that wants another song tempo has to set tempBpm; a value
    // written only to the chart is replaced here.
    _song.set("bpm", Dynamic::number(tempBpm));

    const double len = music ? music->length() : 0;
    bpmTxt->setText(NumberText::fromFloat(FlxMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                    NumberText::fromFloat(FlxMath::roundDecimal(len / 1000, 2)) + "\nSection: " +
                    std::to_string(curSection) + "\nCurStep: " + std::to_string(curStep));

    MusicBeatState::update(elapsed);
}

void ChartingState::testChart(bool fromSection)
{
    if (fromSection) {
        PlayState::sectionStart = true;
        // Puts the music at the section's start, so that musicTime below gives that start.
        changeSection(curSection, true);
        PlayState::sectionStartPoint = curSection;
        // When the player has notes in the section, the start is set one beat earlier, which
        // leaves time before the first of them.
        PlayState::sectionStartTime = musicTime() - (sectionHasBfNotes(curSection) ? Conductor::crochet : 0);
    }
    // PlayState gets the edited record itself, with no save in between.
    PlayState::SONG = _song;
    if (FlxG::sound.music) FlxG::sound.music->stop();
    if (vocals) vocals->stop();
    FlxG::switchState(LoadingState::getNextState(SongScreenLinks::newPlayState(), false));
}

// ---- audio and files -----------------------------------------------------------------------

void ChartingState::loadSong(const std::string& daSong)
{
    if (FlxG::sound.music) FlxG::sound.music->stop();
    // A reload replaces the vocals: the old track would otherwise play on beside the new one.
    if (vocals) {
        vocals->stop();
        // The track is freed here only when the sound list gave it up; otherwise just the pointer
        // is dropped.
        if (FlxG::sound.list.remove(vocals)) {
            vocals->destroy();
            delete vocals;
        }
        vocals = nullptr;
    }
    // Both tracks are loaded and then paused; playback waits for SPACE.
    FlxSound* music = FlxG::sound.playMusic(Paths::inst(daSong), 0.6, false);
    vocals = FlxG::sound.load(Paths::voices(daSong));
    if (music) music->pause();
    if (vocals) vocals->pause();
    // A track that could not be read plays nothing and is 0 ms long.
    const bool noInst = !music || !(music->length() > 0);
    const bool noVocals = !vocals || !(vocals->length() > 0);
    // Missing music is reported ahead of missing vocals, and missing vocals only when the chart
    // asks for a voice track.
    if (noInst)
        showMessage("No audio for \"" + daSong + "\", missing:\n" + Paths::inst(daSong));
    else if (noVocals && _song.get("needsVoices").asBool())
        showMessage("No vocals for \"" + daSong + "\", missing:\n" + Paths::voices(daSong));
    if (music) {
        // The music belongs to FlxG::sound and can end after this state is gone, so the callback
        // holds a weak reference and does nothing once it is empty.
        FlxWeak<ChartingState> self(this);
        music->onComplete = [self] {
            ChartingState* s = self.get();
            if (!s) return;
            if (s->vocals) {
                s->vocals->pause();
                s->vocals->setTime(0);
            }
            if (FlxG::sound.music) {
                FlxG::sound.music->pause();
                FlxG::sound.music->setTime(0);
            }
            s->changeSection();
        };
    }
}

std::string ChartingState::chartFileText(const Dynamic& song)
{
    // The chart is wrapped as the "song" member of an object, the form both parsers of Song
    // require when the text is read back.
    Dynamic json = Dynamic::record();
    json.set("song", song);
    std::string text = Json::stringify(json, Json::Layout::Indented);
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only comes back empty, which saveLevel takes as nothing to save.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string ChartingState::autosaveText(const Dynamic& song)
{
    // The same wrapping as in the chart file, but compact; loadAutosave reads it back.
    Dynamic json = Dynamic::record();
    json.set("song", song);
    return Json::stringify(json, Json::Layout::Compact);
}

void ChartingState::saveLevel()
{
    if (_file) return;  // one dialog at a time
    // The text is made before the dialog opens, so the file holds the chart as it was at that
    // moment.
    const std::string text = chartFileText(_song);
    if (text.empty()) return;
    const std::filesystem::path file = chartFile(_song.get("song").asString());
    const std::string folder = file.parent_path().string();
    try {
        FileSystem::createDirectory(folder);
    } catch (const std::exception& e) {
        // The dialog then says it cannot read the folder; other folders can still be chosen.
        trace(std::string("Could not make the chart folder: ") + e.what());
    }
    // The dialog becomes a member of this state; _file only marks that one is open and tells
    // which.
    _file = add(new FlxUISaveDialog(folder, file.filename().string(), text));
    _file->onComplete = [this](const std::string& path) { onSaveComplete(path); };
    _file->onCancel = [this] { onSaveCancel(); };
    _file->onError = [this](const std::string& message) { onSaveError(message); };
}

void ChartingState::onSaveComplete(const std::string& path)
{
    trace("Saved the chart to " + path);
    // The dialog is only let go of here, since this runs inside its own callback. dropEndedDialogs
    // deletes it in a later frame.
    _file = nullptr;
    dialogEnded = true;
}

void ChartingState::onSaveCancel()
{
    _file = nullptr;
    dialogEnded = true;
}

void ChartingState::onSaveError(const std::string& message)
{
    // The dialog shows the message and stays open for another place or name.
    trace("Could not save the chart: " + message);
}

void ChartingState::dropEndedDialogs()
{
    if (!dialogEnded) return;
    dialogEnded = false;
    // Collected first, because remove changes the member list that is being walked.
    std::vector<FlxUISaveDialog*> ended;
    for (FlxBasic* m : members)
        if (auto* d = dynamic_cast<FlxUISaveDialog*>(m); d && d->ended()) ended.push_back(d);
    for (FlxUISaveDialog* d : ended) {
        remove(d, true);
        d->destroy();
        delete d;
    }
}

void ChartingState::autosaveSong()
{
    // Stored as text rather than as the shared record, so later edits do not reach what was saved.
    FlxG::save.data.set("autosave", autosaveText(_song));
    FlxG::save.flush();
}

void ChartingState::loadJson(const std::string& song)
{
    const std::string name = lowerCase(song);
    const std::string path = Song::chartPath(name, name);
    try {
        // PlayState::SONG changes only when the load succeeds. On an error the editor stays open
        // with the chart it has; otherwise a new editor opens on the loaded one.
        PlayState::SONG = Song::loadFromJson(name, name);
    } catch (const std::exception& e) {
        trace(std::string("Could not reload the chart: ") + e.what());
        // Tells a chart that exists but cannot be read from one that is missing.
        showMessage(Assets::exists(path) ? "The chart could not be read:\n" + path
                                         : "No chart to reload, missing:\n" + path);
        return;
    }
    FlxG::switchState(LoadingState::getNextState(new ChartingState(), false));
}

void ChartingState::loadAutosave()
{
    const Dynamic& saved = FlxG::save.data.get("autosave");
    if (!saved.isString()) {
        trace("No autosave to load");
        showMessage("No autosave to load");
        return;
    }
    try {
        Dynamic doc = Song::parseJSONshit(saved.stringView());
        // The parser accepts a song without a note list, but the editor needs one, so this is
        // tested before PlayState::SONG is replaced.
        if (!doc.isRecord() || !doc.get("notes").isArray()) throw std::runtime_error("it holds no chart");
        PlayState::SONG = doc;
    } catch (const std::exception& e) {
        trace(std::string("Could not load the autosave: ") + e.what());
        showMessage("The autosave could not be read");
        return;
    }
    FlxG::switchState(LoadingState::getNextState(new ChartingState(), false));
}
