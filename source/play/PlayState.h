#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "charts/Analysis.h"
#include "stage/WiggleEffect.h"
#include "core/FlxGroup.h"
#include "graphics/FlxBitmapFrontEnd.h"
#include "util/Dynamic.h"

class Replay;
class SMFile;
class Note;
class Character;
class Boyfriend;
class HealthIcon;
class FlxSprite;
class FlxSpriteGroup;
class FlxText;
class FlxBar;
class FlxCamera;
class FlxObject;
class FlxSound;
class FlxTimer;
class FlxTween;
class FlxTweenManager;
class FlxSubState;
class ModchartState;
class WebmHandler;
struct KeyboardEvent;

// The state that plays one song: set-up from the song statics a menu left, the countdown, the
// per-frame note loop, key input and judgement, health and score, and the end of the song with
// its replay and high score.
//
// Ownership: everything the state adds belongs to it. Notes are owned by `unspawnNotes` until
// they spawn, then by `notes`; a note taken out of play is destroyed but kept readable until the
// state itself is destroyed (other notes of its hold still refer to it). The receptor groups
// `playerStrums` and `cpuStrums` only list receptors that `strumLineNotes` owns. The statics
// that point at objects of a state are cleared when that state is destroyed.
//
// The code lies in one file per concern: PlayState.cpp (construction, by-name access), Setup,
// Hud, Song (song build, countdown, start and clock), Frame (frame loop, note movement), Input
// (input and judgement), End and Events (beat and step events, mascots, props).
//
// Screens and services built elsewhere are reached through the hooks below; an unset hook is
// traced and the play state carries on as if the screen had closed at once.
class PlayState : public MusicBeatState
{
public:
    using StrumGroup = FlxTypedGroup<FlxSprite>;

    // ---- Process-wide song fields ----
    static inline PlayState* instance = nullptr;
    // Bounds on what a chart can make generateSong build: notes and hold pieces starting later
    // than this after the music's end are left out, and no more than this many in all.
    static constexpr double lateNoteMargin = 10'000;
    static constexpr size_t maxBuiltNotes = 50'000;
    static inline std::string curStage;
    // The loaded chart document (a record; null until a menu loads one).
    static inline Dynamic SONG;
    static inline bool isStoryMode = false;
    static inline int storyWeek = 0;
    static inline std::vector<std::string> storyPlaylist;
    static inline int storyDifficulty = 1;
    static inline int weekSong = 0;
    static inline int weekScore = 0;
    // Judgement counters of the song.
    static inline int shits = 0;
    static inline int bads = 0;
    static inline int goods = 0;
    static inline int sicks = 0;
    static inline FlxSprite* songPosBG = nullptr;
    static inline FlxBar* songPosBar = nullptr;
    // The replay being recorded or played back, and whether this run plays it back.
    static inline std::shared_ptr<Replay> rep;
    static inline bool loadRep = false;
    static inline bool inResults = false;
    static inline std::vector<bool> noteBools = {false, false, false, false};
    // The chart comes from a StepMania file in the folder `pathToSm`.
    static inline bool isSM = false;
    static inline std::shared_ptr<SMFile> sm;
    static inline std::string pathToSm;
    static inline Character* dad = nullptr;
    static inline Character* gf = nullptr;
    static inline Boyfriend* boyfriend = nullptr;
    // The follow point handed from one story song to the next (owned here while in transit).
    static inline FlxObject* prevCamFollow = nullptr;
    static inline StrumGroup* strumLineNotes = nullptr;
    static inline StrumGroup* playerStrums = nullptr;
    static inline StrumGroup* cpuStrums = nullptr;
    static inline int misses = 0;
    static inline int campaignMisses = 0;
    static inline bool offsetTesting = false;
    static inline bool isRadience = false;
    static inline int campaignScore = 0;
    static inline double daPixelZoom = 6.0;
    static inline bool theFunne = true;
    static inline int repPresses = 0;
    static inline int repReleases = 0;
    static inline double timeCurrently = 0;
    static inline double timeCurrentlyR = 0;
    static inline double songOffset = 0;
    static inline int highestCombo = 0;
    static inline bool sectionStart = false;
    static inline int sectionStartPoint = 0;
    static inline double sectionStartTime = 0;
    static inline double startTime = 0;
    static inline ModchartState* luaModchart = nullptr;
    static inline double songRate = 1.5;
    static inline WebmHandler* webmHandler = nullptr;
    // The plain timing rules, kept so that benchmarks can measure against them: the clock
    // advanced by frame time alone and set to the music past 20 ms, and presses judged with the
    // song position of the frame. Off, the clock follows the music continuously and a press is
    // judged at the moment it came.
    static inline bool frameTimeRules = false;

    // ---- Hooks to screens owned elsewhere ----
    static inline std::function<FlxSubState*(double x, double y)> newPauseSubState;
    static inline std::function<FlxSubState*(double x, double y)> newGameOverSubstate;
    static inline std::function<FlxSubState*()> newResultsScreen;
    static inline std::function<FlxState*()> newGitarooPause;
    static inline std::function<FlxState*()> newMascotScreen;
    static inline std::function<FlxState*()> newChartingState;
    static inline std::function<FlxState*()> newOptionsMenu;
    // A dialogue box (a sprite group) for the lines, calling `finishThing` when it closes.
    static inline std::function<FlxBasic*(const std::vector<std::string>& lines, std::function<void()> finishThing)>
        newDialogueBox;
    static inline std::function<void(int week)> unlockNextWeek;

    // Content names the play state recognises, kept in one place.
    static const std::vector<std::string>& sanitySongs();
    static const std::vector<std::string>& quietCountdownSongs();
    // Chart title -> folder id: blanks to "-", lower case, the two legacy renames.
    static std::string songId(const std::string& title);
    // Chart title -> high-score key: blanks to "-", case kept, the legacy renames.
    static std::string scoreKey(const std::string& title);

    // ---- Song, clock and flow ----
    std::string curSong;
    double songLength = 0;
    FlxSound* vocals = nullptr;
    bool generatedMusic = false;
    bool startingSong = false;
    bool songStarted = false;
    bool startedCountdown = false;
    std::shared_ptr<FlxTimer> startTimer;
    bool paused = false;
    bool canPause = true;
    bool endingSong = false;
    bool inCutscene = false;
    bool stopUpdate = false;
    int previousFrameTime = 0;
    // Times in this song the 20 ms net had to set the clock to the music (a diagnostic).
    int netResyncs = 0;
    int lastReportedPlayheadPosition = 0;
    double songTime = 0;
    int curSection = 0;
    std::string fReturn;
    double offsetTest = 0;
    // The chart-editor key opens the editor only with this set; every play state starts with
    // the launch option's value (Main::applyLaunchOptions).
    static inline bool debugDefault = false;
    bool debug = debugDefault;
    int debugNum = 0;
    bool perfectMode = false;
    bool executeModchart = false;
    bool isSMFile = false;

    // ---- Notes, receptors and input ----
    FlxTypedGroup<Note>* notes = nullptr;
    std::vector<Note*> unspawnNotes;
    FlxSprite* strumLine = nullptr;
    std::vector<bool> keys = {false, false, false, false};
    bool upHold = false, downHold = false, rightHold = false, leftHold = false;
    int mashing = 0;
    int mashViolations = 0;
    std::vector<std::string> dataSuffix = {"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<std::string> dataColor = {"purple", "blue", "green", "red"};
    Dynamic saveNotes = Dynamic::array();
    Dynamic saveJudge = Dynamic::array();
    Analysis replayAna;
    std::vector<double> hits;
    std::vector<double> notesHitArray;
    int nps = 0;
    int maxNPS = 0;
    int currentFrames = 0;

    // ---- Health, score and judgement ----
    double health = 1.0;
    double maxhealth = 2.0;
    double maxHPtoChange = 0;
    double totalDamageTaken = 0;
    bool cannotDie = false;
    bool shouldBeDead = false;
    int combo = 0;
    int songScore = 0;
    int songScoreDef = 0;
    double accuracy = 0;
    double accuracyDefault = 0;
    double totalNotesHit = 0;
    double totalNotesHitDefault = 0;
    int totalPlayed = 0;
    int etternaModeScore = 0;
    bool ss = false;
    bool fc = true;
    int timeShown = 0;
    FlxText* currentTimingShown = nullptr;

    // ---- Cameras and HUD ----
    FlxCamera* camGame = nullptr;
    FlxCamera* camHUD = nullptr;
    FlxCamera* camDialogue = nullptr;
    FlxCamera* vignetteCamera = nullptr;
    FlxObject* camFollow = nullptr;
    bool camZooming = false;
    double defaultCamZoom = 1.05;
    FlxSprite* healthBarBG = nullptr;
    FlxBar* healthBar = nullptr;
    HealthIcon* iconP1 = nullptr;
    HealthIcon* iconP2 = nullptr;
    double songPositionBar = 0;
    FlxText* scoreTxt = nullptr;
    double originalX = 0;
    FlxText* replayTxt = nullptr;
    FlxText* botPlayState = nullptr;
    FlxText* songName = nullptr;
    FlxText* vellocEngineWatermark = nullptr;
    std::string storyDifficultyText, iconRPC, detailsText, detailsPausedText;
    bool talking = true;
    FlxSprite* funneEffect = nullptr;
    bool usedTimeTravel = false, triggeredAlready = false, allowedToHeadbang = false;
    bool idleToBeat = true;
    int idleBeat = 2;
    int gfSpeed = 1;

    // ---- Dialogue and story end ----
    std::vector<std::string> dialogueList, dialogueEndList;
    std::vector<std::string> dialogue, dialogueEnd;
    bool usesDialogue = false, usesEndDialogue = false;
    FlxBasic* doof = nullptr;
    FlxBasic* doof2 = nullptr;
    FlxSpriteGroup* credGroup = nullptr;
    FlxSpriteGroup* credGroupES = nullptr;
    std::vector<std::string> creditText, creditTextES, iconArray;
    FlxText* textUnlock = nullptr;

    // ---- Stage props and overlays ----
    FlxSprite* vignette = nullptr;
    FlxSprite* olVoid = nullptr;
    FlxSprite* olVoidTentacles = nullptr;
    FlxSprite* lumoSign = nullptr;
    FlxSprite* lastRemote = nullptr;
    FlxSpriteGroup* heartGroup = nullptr;
    FlxSprite* extraLife = nullptr;
    int hearts = 3;
    bool halloweenLevel = false;
    FlxSprite* halloweenBG = nullptr;
    bool isHalloween = false;
    int lightningStrikeBeat = 0;
    int lightningOffset = 8;
    FlxTypedGroup<FlxSprite>* kessarCityLights = nullptr;
    int curLight = 0;
    FlxSprite* kessarTrain = nullptr;
    FlxSound* trainSound = nullptr;
    bool trainMoving = false, trainFinishing = false, startedMoving = false;
    double trainFrameTiming = 0;
    int trainCars = 8;
    int trainCooldown = 0;
    bool fastCarCanDrive = true;

    // ---- Mascot effects ----
    FlxTweenManager* glorpTweens = nullptr;
    std::vector<std::string> glorpColors = {"Blue",  "BlueDark", "Cyan",   "Gold", "Green",   "GreenLime",
                                            "LightPink", "Neutral", "Orange", "Pink", "Purple", "Red",
                                            "RedPink",   "Torquoise", "Violet", "Yellow"};
    bool glorpSquad1 = false, glorpSquad2 = false, glorpSquad3 = false, glorpSquad4 = false;
    bool glorpHPSquad1 = false, glorpHPSquad2 = false;
    bool pause1 = false, pause2 = false, pause3 = false, pause4 = false, pause5 = false, pause6 = false;
    int stepOfLast = 0;
    bool grabbed = false, interupt = false, danced = false;

    // ---- Video ----
    bool useVideo = false;
    FlxSprite* videoSprite = nullptr;
    bool removedVideo = false;
    bool playingDathing = false;
    double fuckingVolume = 1.0;

    explicit PlayState(std::shared_ptr<TransitionData> transIn = nullptr,
                       std::shared_ptr<TransitionData> transOut = nullptr);
    ~PlayState() override;

    void update(double elapsed) override;
    void create() override;
    // Holds the images of the song from the request on (a restart or retry keeps the textures
    // of the play state it replaces) and starts decoding the others.
    void switchRequested() override;
    void openSubState(FlxSubState* s) override;
    void closeSubState() override;
    void stepHit() override;
    void beatHit() override;
    void destroy() override;
    FlxState* newInstance() const override { return new PlayState(); }

    void addObject(FlxBasic* object);
    void removeObject(FlxBasic* object);
    void startCutscene(FlxBasic* box);
    void endCutscene(FlxBasic* box);
    void startCountdown();
    void startSong();
    void generateSong(const std::string& dataPath);
    void generateStaticArrows(int player);
    static int sortByShit(const Note* a, const Note* b);
    std::shared_ptr<FlxTween> tweenCamIn();
    void resyncVocals();
    void endSong();
    void endReturn();
    void handleInput(const KeyboardEvent& evt);
    void releaseInput(const KeyboardEvent& evt);
    static std::optional<std::string> getKey(int charCode);
    void keyShit();
    void popUpScore(Note* daNote);
    void goodNoteHit(Note* note, bool resetMashViolation = true);
    void noteMiss(int direction = 1, Note* daNote = nullptr);
    void noteDoSomething(Note* daNote);
    void noteCheck(const std::vector<bool>& controlArray, Note* note);
    int getKeyPresses(Note* note);
    void updateAccuracy();
    Dynamic findByTime(double time) const;
    int findByTimeIndex(double time) const;
    static bool NearlyEquals(double value1, double value2, double unimportantDifference = 10);
    void focusOut();
    void focusIn() {}

    // The song position at `seconds` on the frame loop's clock (an input event's time): the song
    // position of the frame it was computed for plus the time since, at the music's rate. The
    // frame's own position while the clock stands still or the time is unknown (-1). A time is
    // trusted within the last frame, however long, and a little before it.
    double songPositionAt(double seconds) const;

    // The per-note step of the frame loop.
    void moveNote(Note* daNote);
    // Takes a note out of play (kill, remove with splice, destroy); its fields stay readable.
    void retireNote(Note* note);
    // The offset in ms that a per-song offset file's name gives ("12.5.offset" -> 12.5); none for
    // a name that is not a finite number before its ".off".
    static std::optional<double> offsetFromFileName(std::string_view fileName);
    // The song-position bar with the song's name over it, on the HUD camera (set-up and song
    // start each build one).
    void buildSongPositionBar(double max, std::optional<int> divisions);
    // The timing of a hit in ms (positive = late): the recorded one during a replay, 0 in bot play.
    double hitOffset(const Note* note) const;
    // Takes a finished display object off the display list and destroys it (freed with the state).
    void retireObject(FlxBasic* object);

    // The object member of that name ("boyfriend", "camHUD", "iconP1", ...), or null.
    FlxBasic* memberObject(std::string_view name) const;

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

private:
    void buildStage();
    // The stage the chart asks for (by the story week when it names none).
    std::string stageKey() const;
    // The dancer's character for the chart and stage key.
    std::string dancerId(const std::string& stage, bool optimize) const;
    // The images the set-up and the song show (stage, characters, HUD, countdown, judgements),
    // so that they are decoded ahead, all at once, and none on the frame loop.
    std::vector<std::string> songImages(const std::string& stage, bool optimize) const;
    // The song's modchart file, there or not.
    static std::string modchartPath(const std::string& id);
    // The dialogue boxes' portraits and speech bubble.
    std::vector<std::string> dialogueImages() const;
    // The character whose face the opponent's health icon shows in `song`.
    static std::string opponentIcon(const std::string& song, const std::string& player2);
    void preloadSongImages();
    void buildHud();
    // The score line's text and place for this frame (see the set-up for its anchor).
    void updateScoreTxt();
    void buildOverlays();
    void countdownTick(int swagCounter);
    void playerConfirm(Note* note);
    // A held sanity hold piece: its effect instead of a hit, recorded so that a replay takes it too.
    void holdSanityPiece(Note* note);
    void confirmOffsets(FlxSprite* spr) const;
    void sendPresence(const std::string& detailsPrefix, const std::string& statePrefix) const;
    void gameOver(bool clearSectionStart);
    void removeKeyListeners();
    void removeFocusListeners();
    int laneOfKey(const KeyboardEvent& evt) const;
    void rebuildSongPositionBar();
    // One frame of the running song's clock (below).
    void advanceSongClock(double elapsed);
    // Marks the song position as standing for this frame's moment.
    void anchorSongClock();
    // The position a hit or miss is judged at: the press being handled, else the frame's.
    double judgedPosition() const;
    // The music's time at this frame's moment, however late in the frame it is asked (0 without
    // music).
    double musicTime() const;
    // The song position at this frame's moment, the one musicTime stands for: before the frame's
    // clock step the position still stands for the frame before. Standing still, the position.
    double songPositionNow() const;
    // The music was (re)started: the clock waits until it sounds.
    void awaitMusic();

    std::vector<std::unique_ptr<Note>> retiredNotes;
    // Objects the state made but does not show (or took off its display list); freed with it.
    std::vector<std::unique_ptr<FlxBasic>> looseObjects;
    FlxPreloadedImages preloadedImages;
    // Milliseconds of play since the state began, the clock of the notes-per-second counter.
    double hitClock = 0;
    // The song clock: the frame-loop time its position stands for (-1 while it stands still),
    // the music's rate it last advanced at, and the music's start position it waits to leave.
    double songClockAnchor = -1;
    double songClockAnchorBefore = -1;  // the anchor of the frame before, where events may come from
    double songClockRate = 1;
    bool waitingForMusic = false;
    double musicStartMs = 0;
    // The song position of the key press being judged, while its handler runs.
    std::optional<double> pressPosition;
    std::unique_ptr<FlxSprite> strumLineHolder;
    std::unique_ptr<StrumGroup> playerStrumsHolder, cpuStrumsHolder;
    int keyDownHandle = 0, keyUpHandle = 0;
    bool destroyed = false;

    // The wavy-distortion effect the beat hook drives, and those scripts make.
    WiggleEffect wiggleShit;
    std::vector<std::unique_ptr<WiggleEffect>> luaWiggles;

    // Song events: beat and step hooks, mascot effects, stage props.
public:
    // Props of the base stages the beat hook drives; null where the stage has none.
    FlxSprite* limo = nullptr;
    FlxTypedGroup<class BackgroundDancer>* grpLimoDancers = nullptr;
    FlxSprite* fastCar = nullptr;
    FlxSprite* upperBoppers = nullptr;
    FlxSprite* bottomBoppers = nullptr;
    FlxSprite* santa = nullptr;
    class BackgroundGirls* bgGirls = nullptr;
    // The credits roll starts once, on the first frame of its step.
    bool creditRollStarted = false;

    // The beat hook's work after the base hook (note order, script, tempo, bumps, dances, props).
    void beatHitEvents();
    // The step hook's work after the base hook and the music resync (script, song events, presence).
    void stepHitEvents();
    // The resume half of closing an overlay; the caller then runs the base close.
    void closeSubStateEvents();
    // The per-frame events of the credits song.
    void creditRollEvents();
    // One mascot across the lanes: flight type 0-2; a delay of 0 or less draws 2-10 seconds.
    void sendoutGlorp(int type = 0, double delay = 0);
    // The big mascot grabs the health bar and drains health to `percent` % over `duration` s.
    void doGremlin(int percent, int duration, bool persist = false);
    // The four squad timers of one step of the mascot song.
    void startGlorpTimers();
    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    void trainReset();
    void updateTrainPos();
    void lightningStrikeShit();
    // Plays a video behind the characters (the video layer decides when it ends).
    void backgroundVideo(const std::string& source);
    // By-name access to the members and methods above.
    static void addEventMembers(ReflectTable& t);
    FlxBasic* eventMemberObject(std::string_view name) const;

private:
    void glorpSquadFired(FlxTimer& timer, bool PlayState::*squad, bool PlayState::*lock, int type);
    int focusOutHandle = 0, focusInHandle = 0;
    // End of song events.
};
