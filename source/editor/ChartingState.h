#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "core/FlxGroup.h"
#include "util/Dynamic.h"

class FlxObject;
class FlxSound;
class FlxSprite;
class FlxText;
class HealthIcon;
class Note;
class FlxUICheckBox;
class FlxUIDropDownMenu;
class FlxUIRadioGroup;
class FlxUI;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUISaveDialog;
class FlxUITabMenu;
class FlxUIWidget;

// The chart editor: one section of the chart on a grid of eight lanes (0-3 and 4-7 are the two
// sides), notes placed and deleted with the mouse and the lane keys while the song plays or
// stands, saved as a chart file and autosaved into the save slot after every added note.
//
// The document `_song` is shared with the play state (PlayState::SONG) and outlives the editor.
// The editor owns everything it draws; a note toggled by undo (`lastNote`) is kept readable
// after a redraw until the next redraw retires another one or the editor closes.
class ChartingState : public MusicBeatState
{
public:
    static inline Dynamic _song;
    static inline int lastSection = 0;

    // Where the save dialog proposes to write the song's chart: the mod overlay's file for it
    // (it wins over the shipped one), the very file "Reload JSON" reads back; in the working
    // folder when no overlay is set.
    static std::string chartFile(const std::string& songName);

    static constexpr int GRID_SIZE = 40;
    static constexpr uint32_t strumColors[4] = {0xFFC24B99, 0xFF00FFFF, 0xFF12FA05, 0xFFF9393F};

    int curSection = 0;
    double subDivisions = 1;
    bool defaultSnap = true;
    bool doSnapShit = false;
    // The selected entry: the list inside the document itself; null when none.
    Dynamic curSelectedNote;
    std::string currentNoteType = "normal";
    double tempBpm = 0;
    bool playClaps = false;
    bool playClapsTypes = false;
    std::vector<Note*> claps;
    Note* lastNote = nullptr;
    FlxSound* vocals = nullptr;
    // The save dialog waiting for an answer (a member of the state while shown); null otherwise.
    FlxUISaveDialog* _file = nullptr;

    // What the panels would show; the editor keeps their values so the keys and the heads
    // behave as with the panels open.
    std::string typingShit;            // song-name input text
    bool typingShitHasFocus = false;
    bool check_mustHitSection = true;  // the Section tab's camera box
    bool check_altAnim = false;
    bool check_changeBPM = false;
    double stepperLength = 16;
    double stepperSectionBPM = 0;
    double stepperSusLength = 0;       // the selected note's sustain as shown
    bool check_snap = true;
    std::string radioSounds;           // selected hitsound id; empty: none selected

    FlxSprite* gridBG = nullptr;
    FlxSprite* gridBG2 = nullptr;
    FlxSprite* gridBGOverlay = nullptr;
    FlxSprite* gridBlackLine = nullptr;
    FlxSprite* strumLine = nullptr;
    FlxSprite* dummyArrow = nullptr;
    FlxTypedGroup<Note>* curRenderedNotes = nullptr;
    FlxTypedGroup<FlxSprite>* curRenderedSustains = nullptr;
    HealthIcon* leftIcon = nullptr;
    HealthIcon* rightIcon = nullptr;
    FlxText* bpmTxt = nullptr;
    FlxObject* camFollow = nullptr;
    // What went wrong, shown for a few seconds over the editor (the last message only).
    FlxText* messageTxt = nullptr;
    static constexpr double MESSAGE_SECONDS = 4, MESSAGE_FADE_SECONDS = 1;

    // The tab boxes (owned by the state as members). The Section tab's widgets mirror the plain
    // fields above: updateSectionUI writes them, their events go through getEvent.
    FlxUITabMenu* UI_box = nullptr;
    FlxUITabMenu* UI_options = nullptr;
    FlxUIInputText* typingShitWidget = nullptr;
    FlxUI* tab_group_note = nullptr;
    FlxUINumericStepper* stepperSusLengthWidget = nullptr;
    FlxUIDropDownMenu* noteTypeDropDown = nullptr;
    FlxUINumericStepper* stepperDiv = nullptr;
    FlxUICheckBox* check_snapWidget = nullptr;
    FlxUIRadioGroup* radioSoundsWidget = nullptr;
    FlxUINumericStepper* stepperLengthWidget = nullptr;
    FlxUINumericStepper* stepperSectionBPMWidget = nullptr;
    FlxUICheckBox* check_mustHitSectionWidget = nullptr;
    FlxUICheckBox* check_altAnimWidget = nullptr;
    FlxUICheckBox* check_changeBPMWidget = nullptr;

    ChartingState();
    ~ChartingState() override;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    // Shows the text in messageTxt, fading out after MESSAGE_SECONDS.
    void showMessage(const std::string& text);

    void addGrid(double divisions = 1);
    void updateGrid();
    void updateHeads();
    double getYfromStrum(double strumTime) const;
    double getStrumTime(double y) const;
    double sectionStartTime() const;
    int recalculateSteps();

    // Editing operations on `_song`.
    void addNote(Note* n = nullptr, bool skipSectionCheck = false);
    void deleteNote(Note* n);
    void selectNote(Note* n);
    void changeNoteSustain(double value);
    void changeNoteType(const std::string& type);
    void addSection(int lengthInSteps = 16);
    static Dynamic newSection(int lengthInSteps = 16, bool mustHitSection = false, bool altAnim = true);
    void changeSection(int sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    void copySection(int sectionNum = 1);
    void swapSections();
    void shiftNotes(int measure = 0, int step = 0, int ms = 0);
    void clearSection();
    void clearSectionBF();
    void clearSectionOpp();
    void clearSong();
    bool sectionHasBfNotes(int section) const;
    std::vector<Dynamic> getNotes() const;
    void updateSectionUI();
    void addSectionUI();
    void addSongUI();
    void addNoteUI();
    void addOptionsUI();
    // The UI event hook of the panels' widgets.
    void getEvent(const std::string& id, FlxUIWidget& sender);
    void updateNoteUI();

    // What the panels' widgets report (the UI event hook without the widgets): a stepper change
    // by the stepper's name, returning the value the stepper is to show; a check-box click by
    // its label; a pick of the note-type drop-down by its label.
    double stepperChanged(const std::string& name, double value);
    void checkBoxClicked(const std::string& label, bool checked);
    void noteTypePicked(const std::string& label);
    // A pick of an Assets drop-down: "noteStyle", "gfVersion", "stage", "player1" or "player2".
    void assetPicked(const std::string& field, const std::string& line);
    // "Flip BF Notes" (true) and "Flip Opp Notes" (false): 0<->3, 1<->2 within the side.
    void flipNotes(bool playerSide);
    // "Reset Chart" and "Full Clear": every section's notes go; the sections stay.
    void resetChart();
    void fullClear();

    // Audio and files.
    void loadSong(const std::string& daSong);
    // Opens the save dialog on chartFile's folder (made when missing) with its name proposed; it writes the chart file (one blank per indent level) atomically where
    // the person says. The editor's keys and clicks are off while it is shown. A cancel writes
    // nothing and says nothing; a failed write is shown in the dialog, which stays open.
    void saveLevel();
    void onSaveComplete(const std::string& path);
    void onSaveCancel();
    void onSaveError(const std::string& message);
    void autosaveSong();
    void loadJson(const std::string& song);
    void loadAutosave();

    // The chart file text saveLevel writes, and the compact autosave text.
    static std::string chartFileText(const Dynamic& song);
    static std::string autosaveText(const Dynamic& song);

private:
    // Notes taken off the grid, kept readable until the next frame (lastNote until replaced).
    std::vector<std::unique_ptr<Note>> retiredNotes;
    double messageTime = 0;  // seconds the message still shows
    void fadeMessage(double elapsed);
    bool dialogEnded = false;  // an ended dialog waits to be removed at the next update
    void dropEndedDialogs();
    std::string shownTypingShit;  // the song name the input showed last frame
    void syncTypingShit();
    std::string shownRadioSounds;
    // Field values into the widgets that show them every frame (and the radio pick back).
    void syncOptionWidgets();

    Dynamic currentSection() const;
    int sectionLength(int section) const;
    void clearRenderedNotes();
    void releaseRetiredNotes();
    void refreshSustainStepper();
    void replaceMember(FlxSprite*& slot, FlxSprite* replacement);
    void pauseTracks();
    double musicTime() const;
    void setMusicTime(double ms);
    void testChart(bool fromSection);
};
