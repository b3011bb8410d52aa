// The play state's content lists, construction and teardown, and its by-name access.

#include "play/PlayState.h"

#include "app/Paths.h"
#include "app/ReflectFields.h"
#include "play/Note.h"
#include "play/PlayStateHelpers.h"
#include "stage/Boyfriend.h"
#include "stage/HealthIcon.h"
#include "core/FlxStage.h"
#include "core/FlxSubState.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"
#include "tween/FlxTweenManager.h"

using namespace playstate;

namespace {

// Seven closing lines, a heading and nine entries. The Spanish list below matches this one entry
// for entry, so a page added, removed or moved here needs the same change there, or an index will
// show different pages in the two languages.
const std::vector<std::string> creditPages = {
    "Thank you for playing!",
    "The last light over the marsh went out, and the song was over.",
    "Vessa put down the lantern and listened to the quiet.",
    "Somewhere past the hollow, a new rhythm was already starting.",
    "The knight laughed for the first time in a long while.",
    "The crowd went home humming the tune.",
    "And the stage waited for the next singer.",
    "CREDITS",
    "Direction: the Brindlewave team",
    "Music: the Brindlewave team",
    "Art: the Brindlewave team",
    "Charts: the Brindlewave team",
    "Code: the Brindlewave team",
    "Writing: the Brindlewave team",
    "Testing: everyone who played early builds",
    "Special thanks: our friends and families",
    "Thanks for playing Brindlewave!",
};

// Letters such as "ú" and signs such as "¡" take more than one byte in UTF-8, so the size() of a
// line can exceed the number of characters seen.
const std::vector<std::string> creditPagesES = {
    "¡Gracias por jugar!",
    "La última luz sobre el pantano se apagó, y la canción terminó.",
    "Vessa dejó la linterna y escuchó el silencio.",
    "Más allá de la hondonada, ya empezaba un nuevo ritmo.",
    "El caballero rió por primera vez en mucho tiempo.",
    "El público volvió a casa tarareando la melodía.",
    "Y el escenario esperó al siguiente cantante.",
    "CRÉDITOS",
    "Dirección: el equipo de Brindlewave",
    "Música: el equipo de Brindlewave",
    "Arte: el equipo de Brindlewave",
    "Charts: el equipo de Brindlewave",
    "Código: el equipo de Brindlewave",
    "Guion: el equipo de Brindlewave",
    "Pruebas: todos los que jugaron las primeras versiones",
    "Agradecimientos: nuestros amigos y familias",
    "¡Gracias por jugar Brindlewave!",
};

// Copied into iconArray by the constructor, so a change made to one state's list does not reach
// the next state.
const std::vector<std::string> creditIcons = {"dad", "spooky", "monster", "vessa", "vessaKnight", "gf"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Content lists and ids

const std::vector<std::string>& PlayState::sanitySongs()
{
    // Hands out the shared list itself by reference, so no copy is made and callers can read it as
    // often as they like.
    return SongNames::sanitySongs;
}

const std::vector<std::string>& PlayState::quietCountdownSongs()
{
    return SongNames::quietCountdownSongs;
}

std::string PlayState::songId(const std::string& title)
{
    // The id is the song's folder name as Paths builds it, so a change of the folder rule changes
    // the ids with it.
    return Paths::songFolder(title);
}

std::string PlayState::scoreKey(const std::string& title)
{
    // Works on a copy and replaces blanks only; letter case and other signs stay. "Dark Marsh"
    // becomes "Dark-Marsh", two blanks in a row become two dashes, and a title already written
    // with the dash shares the key of the one with the blank.
    std::string key = title;
    for (char& c : key)
        if (c == ' ') c = '-';
    return key;
}

// ---------------------------------------------------------------------------------------------
// Construction

PlayState::PlayState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut))
{
    // Each state starts with its own copies of the lists above, filled before create() can run.
    // The two dialogue lists come from asset files and can also be read by name through
    // classTable().
    creditText = creditPages;
    creditTextES = creditPagesES;
    iconArray = creditIcons;
    dialogueList = textLines("assets/data/dialogueList.txt");
    dialogueEndList = textLines("assets/data/dialogueEndList.txt");
}

PlayState::~PlayState()
{
    // Inside a destructor this call reaches PlayState's own destroy(), even for an object of a
    // derived class. If the state was already torn down, the flag there makes it return at once.
    destroy();
}

void PlayState::destroy()
{
    // Teardown can be asked for explicitly and again by the destructor. The flag is set before any
    // work starts, so a call made from within the teardown also returns here instead of deleting
    // the notes twice.
    if (destroyed) return;
    destroyed = true;
    // Listeners go first, so that no key or focus event can reach a state whose objects are
    // already being taken apart.
    removeKeyListeners();
    removeFocusListeners();

    // Remembers the shared static pointers as they are before teardown. Further down each one is
    // cleared only if it still holds the same address, so a pointer that was given a new object in
    // the meantime survives. Only addresses are compared there; the old objects are not touched
    // again.
    Character* myDad = dad;
    Character* myGf = gf;
    Boyfriend* myBf = boyfriend;
    StrumGroup* myStrums = strumLineNotes;

    // The side groups only list receptors that strumLineNotes owns.
    if (playerStrumsHolder) playerStrumsHolder->members.clear();
    // Clearing the member list only forgets the pointers; it destroys none of the receptors. It
    // comes before the base teardown, so neither side group is left listing receptors that have
    // gone.
    if (cpuStrumsHolder) cpuStrumsHolder->members.clear();

    // The notes still in this list belong to the state itself and are deleted by hand. The list is
    // emptied right after, so that nothing run later in the teardown finds a freed note in it.
    for (Note* n : unspawnNotes) {
        n->destroy();
        delete n;
    }
    unspawnNotes.clear();

    MusicBeatState::destroy();
    // Dropped only after the base teardown. Notes hold plain pointers to one another, so a note
    // still on display may refer to a retired one until it is destroyed itself. The preloaded
    // images follow last, once the objects that could draw with them are done.
    retiredNotes.clear();
    looseObjects.clear();
    preloadedImages.release();

    // If another state has registered itself in the meantime, its registration is kept.
    if (instance == this) instance = nullptr;
    if (dad == myDad && myDad) dad = nullptr;
    if (gf == myGf && myGf) gf = nullptr;
    if (boyfriend == myBf && myBf) boyfriend = nullptr;
    if (strumLineNotes == myStrums && myStrums) strumLineNotes = nullptr;
    // These two are compared with the holders rather than with a remembered pointer, so this has
    // to happen before the holders are reset below. After a reset get() returns null, the
    // comparison would fail, and the static pointer would be left pointing at a deleted group.
    if (playerStrums == playerStrumsHolder.get() && playerStrums) playerStrums = nullptr;
    if (cpuStrums == cpuStrumsHolder.get() && cpuStrums) cpuStrums = nullptr;
    // The position bar went with the state's members; a later song (or a script naming it)
    // must not find it.
    songPosBG = nullptr;
    songPosBar = nullptr;
    playerStrumsHolder.reset();
    cpuStrumsHolder.reset();
}

// A handle of 0 means that nothing is registered. Both are set back to 0 at the end, so a second
// call removes nothing.
void PlayState::removeFocusListeners()
{
    if (focusOutHandle) FlxG::window.onFocusOut.remove(focusOutHandle);
    if (focusInHandle) FlxG::window.onFocusIn.remove(focusInHandle);
    focusOutHandle = focusInHandle = 0;
}

// Follows the same handle rule as the focus listeners. The two handles are tested separately, so
// it also works when only one listener was added.
void PlayState::removeKeyListeners()
{
    if (keyDownHandle) FlxG::stage.removeEventListener("keyDown", keyDownHandle);
    if (keyUpHandle) FlxG::stage.removeEventListener("keyUp", keyUpHandle);
    keyDownHandle = keyUpHandle = 0;
}

// ---------------------------------------------------------------------------------------------
// By-name access

FlxBasic* PlayState::memberObject(std::string_view name) const
{
    // Built once, on the first call, and shared by all states. It stores functions rather than
    // pointers to the objects, so each lookup reads what the member holds at that moment, even if
    // the object was made or replaced after the table was built. The first eight entries ignore
    // the state they are given, because they read static members.
    static const std::vector<std::pair<std::string_view, FlxBasic* (*)(const PlayState&)>> table = {
        {"boyfriend", [](const PlayState&) -> FlxBasic* { return boyfriend; }},
        {"dad", [](const PlayState&) -> FlxBasic* { return dad; }},
        {"gf", [](const PlayState&) -> FlxBasic* { return gf; }},
        {"strumLineNotes", [](const PlayState&) -> FlxBasic* { return strumLineNotes; }},
        {"playerStrums", [](const PlayState&) -> FlxBasic* { return playerStrums; }},
        {"cpuStrums", [](const PlayState&) -> FlxBasic* { return cpuStrums; }},
        {"songPosBG", [](const PlayState&) -> FlxBasic* { return songPosBG; }},
        {"songPosBar", [](const PlayState&) -> FlxBasic* { return songPosBar; }},
        {"notes", [](const PlayState& s) -> FlxBasic* { return s.notes; }},
        {"strumLine", [](const PlayState& s) -> FlxBasic* { return s.strumLine; }},
        {"vocals", [](const PlayState& s) -> FlxBasic* { return s.vocals; }},
        {"camFollow", [](const PlayState& s) -> FlxBasic* { return s.camFollow; }},
        {"healthBarBG", [](const PlayState& s) -> FlxBasic* { return s.healthBarBG; }},
        {"healthBar", [](const PlayState& s) -> FlxBasic* { return s.healthBar; }},
        {"iconP1", [](const PlayState& s) -> FlxBasic* { return s.iconP1; }},
        {"iconP2", [](const PlayState& s) -> FlxBasic* { return s.iconP2; }},
        {"scoreTxt", [](const PlayState& s) -> FlxBasic* { return s.scoreTxt; }},
        {"replayTxt", [](const PlayState& s) -> FlxBasic* { return s.replayTxt; }},
        {"botPlayState", [](const PlayState& s) -> FlxBasic* { return s.botPlayState; }},
        {"songName", [](const PlayState& s) -> FlxBasic* { return s.songName; }},
        {"vellocEngineWatermark", [](const PlayState& s) -> FlxBasic* { return s.vellocEngineWatermark; }},
        {"currentTimingShown", [](const PlayState& s) -> FlxBasic* { return s.currentTimingShown; }},
        {"doof", [](const PlayState& s) -> FlxBasic* { return s.doof; }},
        {"doof2", [](const PlayState& s) -> FlxBasic* { return s.doof2; }},
        {"textUnlock", [](const PlayState& s) -> FlxBasic* { return s.textUnlock; }},
        {"vignette", [](const PlayState& s) -> FlxBasic* { return s.vignette; }},
        {"olVoid", [](const PlayState& s) -> FlxBasic* { return s.olVoid; }},
        {"olVoidTentacles", [](const PlayState& s) -> FlxBasic* { return s.olVoidTentacles; }},
        {"lumoSign", [](const PlayState& s) -> FlxBasic* { return s.lumoSign; }},
        {"lastRemote", [](const PlayState& s) -> FlxBasic* { return s.lastRemote; }},
        {"heartGroup", [](const PlayState& s) -> FlxBasic* { return s.heartGroup; }},
        {"extraLife", [](const PlayState& s) -> FlxBasic* { return s.extraLife; }},
        {"credGroup", [](const PlayState& s) -> FlxBasic* { return s.credGroup; }},
        {"credGroupES", [](const PlayState& s) -> FlxBasic* { return s.credGroupES; }},
        {"halloweenBG", [](const PlayState& s) -> FlxBasic* { return s.halloweenBG; }},
        {"kessarCityLights", [](const PlayState& s) -> FlxBasic* { return s.kessarCityLights; }},
        {"kessarTrain", [](const PlayState& s) -> FlxBasic* { return s.kessarTrain; }},
        {"trainSound", [](const PlayState& s) -> FlxBasic* { return s.trainSound; }},
        {"glorpTweens", [](const PlayState& s) -> FlxBasic* { return s.glorpTweens; }},
        {"videoSprite", [](const PlayState& s) -> FlxBasic* { return s.videoSprite; }},
    };
    // Compares the names one after another, with letter case counting. A listed name whose member
    // is still null returns null at once and is not passed on to the event members.
    for (const auto& [key, get] : table)
        if (key == name) return get(*this);
    // Names not listed above get a second chance here, so a new object can be made known in either
    // place.
    return eventMemberObject(name);
}

const ReflectTable& PlayState::classTable()
{
    // Filled by a function that runs once, on the first call. The entries name members and not a
    // particular object, so the one table serves every PlayState. The quoted names are what
    // outside code looks up: a C++ member can be renamed freely as long as its string stays.
    static const ReflectTable table = [] {
        using namespace reflect_fields;
        using P = PlayState;
        // Built on the table of the base class, so only what PlayState adds is listed here.
        ReflectTable t("PlayState", &MusicBeatState::classTable());
        // Statics.
        global(t, "curStage", &P::curStage);
        // The chart is read at different times: a note looks up "noteStyle" when it is made, while
        // Note::scrollSpeed() reads "speed" on each call that falls back to the chart. A change
        // made here by name can therefore affect the speed at once but not the skin of existing
        // notes.
        global(t, "SONG", &P::SONG);
        global(t, "isStoryMode", &P::isStoryMode);
        // A value of 6 gives notes the pixel skin if the chart names no style of its own.
        global(t, "storyWeek", &P::storyWeek);
        global(t, "storyPlaylist", &P::storyPlaylist);
        global(t, "storyDifficulty", &P::storyDifficulty);
        global(t, "weekSong", &P::weekSong);
        global(t, "weekScore", &P::weekScore);
        // The four counters are static and destroy() does not reset them, so they outlive a state
        // and keep their counts until other code sets them.
        global(t, "shits", &P::shits);
        global(t, "bads", &P::bads);
        global(t, "goods", &P::goods);
        global(t, "sicks", &P::sicks);
        global(t, "loadRep", &P::loadRep);
        global(t, "inResults", &P::inResults);
        global(t, "noteBools", &P::noteBools);
        // Setting this alone shifts no notes: the Note constructor also wants a loaded sm with a
        // header before it applies the extra offset.
        global(t, "isSM", &P::isSM);
        global(t, "pathToSm", &P::pathToSm);
        global(t, "misses", &P::misses);
        global(t, "campaignMisses", &P::campaignMisses);
        global(t, "offsetTesting", &P::offsetTesting);
        global(t, "isRadience", &P::isRadience);
        global(t, "campaignScore", &P::campaignScore);
        // Read when a pixel note is made, so a new value changes the size of later notes only.
        global(t, "daPixelZoom", &P::daPixelZoom);
        global(t, "theFunne", &P::theFunne);
        global(t, "repPresses", &P::repPresses);
        global(t, "repReleases", &P::repReleases);
        global(t, "timeCurrently", &P::timeCurrently);
        global(t, "timeCurrentlyR", &P::timeCurrentlyR);
        // Taken off rStrumTime in the Note constructor together with the saved offset. Notes that
        // already exist keep the time they were given.
        global(t, "songOffset", &P::songOffset);
        global(t, "highestCombo", &P::highestCombo);
        global(t, "sectionStart", &P::sectionStart);
        global(t, "sectionStartPoint", &P::sectionStartPoint);
        global(t, "sectionStartTime", &P::sectionStartTime);
        global(t, "startTime", &P::startTime);
        global(t, "songRate", &P::songRate);
        // Members.
        field(t, "curSong", &P::curSong);
        // From here on each entry belongs to one state, so a value set by name is gone when the
        // next state is made. Display objects such as healthBar or iconP1 are not in this list;
        // they are reached through memberObject().
        field(t, "songLength", &P::songLength);
        field(t, "generatedMusic", &P::generatedMusic);
        field(t, "startingSong", &P::startingSong);
        field(t, "songStarted", &P::songStarted);
        field(t, "startedCountdown", &P::startedCountdown);
        field(t, "paused", &P::paused);
        field(t, "canPause", &P::canPause);
        field(t, "endingSong", &P::endingSong);
        field(t, "inCutscene", &P::inCutscene);
        field(t, "stopUpdate", &P::stopUpdate);
        field(t, "previousFrameTime", &P::previousFrameTime);
        field(t, "lastReportedPlayheadPosition", &P::lastReportedPlayheadPosition);
        field(t, "songTime", &P::songTime);
        field(t, "curSection", &P::curSection);
        field(t, "fReturn", &P::fReturn);
        // Not to be confused with the static offsetTesting above, which is shared by all states.
        field(t, "offsetTest", &P::offsetTest);
        field(t, "debug", &P::debug);
        field(t, "debugNum", &P::debugNum);
        field(t, "perfectMode", &P::perfectMode);
        field(t, "executeModchart", &P::executeModchart);
        field(t, "isSMFile", &P::isSMFile);
        field(t, "keys", &P::keys);
        field(t, "upHold", &P::upHold);
        field(t, "downHold", &P::downHold);
        field(t, "rightHold", &P::rightHold);
        field(t, "leftHold", &P::leftHold);
        field(t, "mashing", &P::mashing);
        field(t, "mashViolations", &P::mashViolations);
        field(t, "dataSuffix", &P::dataSuffix);
        // The state's own list. Each Note carries another one under the same name, so a change
        // here does not recolour notes.
        field(t, "dataColor", &P::dataColor);
        field(t, "saveNotes", &P::saveNotes);
        field(t, "saveJudge", &P::saveJudge);
        field(t, "hits", &P::hits);
        field(t, "notesHitArray", &P::notesHitArray);
        field(t, "nps", &P::nps);
        field(t, "maxNPS", &P::maxNPS);
        field(t, "currentFrames", &P::currentFrames);
        field(t, "health", &P::health);
        field(t, "maxhealth", &P::maxhealth);
        field(t, "maxHPtoChange", &P::maxHPtoChange);
        field(t, "totalDamageTaken", &P::totalDamageTaken);
        field(t, "cannotDie", &P::cannotDie);
        field(t, "shouldBeDead", &P::shouldBeDead);
        // Unlike the static hit counters, the combo and the scores after it start afresh with each
        // new state.
        field(t, "combo", &P::combo);
        field(t, "songScore", &P::songScore);
        field(t, "songScoreDef", &P::songScoreDef);
        field(t, "accuracy", &P::accuracy);
        field(t, "accuracyDefault", &P::accuracyDefault);
        field(t, "totalNotesHit", &P::totalNotesHit);
        field(t, "totalNotesHitDefault", &P::totalNotesHitDefault);
        field(t, "totalPlayed", &P::totalPlayed);
        field(t, "etternaModeScore", &P::etternaModeScore);
        field(t, "ss", &P::ss);
        field(t, "fc", &P::fc);
        field(t, "timeShown", &P::timeShown);
        field(t, "camZooming", &P::camZooming);
        field(t, "defaultCamZoom", &P::defaultCamZoom);
        field(t, "songPositionBar", &P::songPositionBar);
        field(t, "originalX", &P::originalX);
        field(t, "storyDifficultyText", &P::storyDifficultyText);
        field(t, "iconRPC", &P::iconRPC);
        field(t, "detailsText", &P::detailsText);
        field(t, "detailsPausedText", &P::detailsPausedText);
        field(t, "talking", &P::talking);
        field(t, "usedTimeTravel", &P::usedTimeTravel);
        field(t, "triggeredAlready", &P::triggeredAlready);
        field(t, "allowedToHeadbang", &P::allowedToHeadbang);
        field(t, "idleToBeat", &P::idleToBeat);
        field(t, "idleBeat", &P::idleBeat);
        field(t, "gfSpeed", &P::gfSpeed);
        // Filled by the constructor, so it can already be read by name before create() has run.
        field(t, "dialogueList", &P::dialogueList);
        field(t, "dialogueEndList", &P::dialogueEndList);
        field(t, "dialogue", &P::dialogue);
        field(t, "dialogueEnd", &P::dialogueEnd);
        field(t, "usesDialogue", &P::usesDialogue);
        field(t, "usesEndDialogue", &P::usesEndDialogue);
        field(t, "hearts", &P::hearts);
        field(t, "halloweenLevel", &P::halloweenLevel);
        field(t, "isHalloween", &P::isHalloween);
        field(t, "lightningStrikeBeat", &P::lightningStrikeBeat);
        field(t, "lightningOffset", &P::lightningOffset);
        field(t, "curLight", &P::curLight);
        field(t, "trainMoving", &P::trainMoving);
        field(t, "trainFinishing", &P::trainFinishing);
        field(t, "startedMoving", &P::startedMoving);
        field(t, "trainFrameTiming", &P::trainFrameTiming);
        field(t, "trainCars", &P::trainCars);
        field(t, "trainCooldown", &P::trainCooldown);
        field(t, "fastCarCanDrive", &P::fastCarCanDrive);
        field(t, "glorpColors", &P::glorpColors);
        field(t, "glorpSquad1", &P::glorpSquad1);
        field(t, "glorpSquad2", &P::glorpSquad2);
        field(t, "glorpSquad3", &P::glorpSquad3);
        field(t, "glorpSquad4", &P::glorpSquad4);
        field(t, "glorpHPSquad1", &P::glorpHPSquad1);
        field(t, "glorpHPSquad2", &P::glorpHPSquad2);
        field(t, "pause1", &P::pause1);
        field(t, "pause2", &P::pause2);
        field(t, "pause3", &P::pause3);
        field(t, "pause4", &P::pause4);
        field(t, "pause5", &P::pause5);
        field(t, "pause6", &P::pause6);
        field(t, "stepOfLast", &P::stepOfLast);
        field(t, "grabbed", &P::grabbed);
        field(t, "interupt", &P::interupt);
        field(t, "danced", &P::danced);
        field(t, "useVideo", &P::useVideo);
        field(t, "removedVideo", &P::removedVideo);
        field(t, "playingDathing", &P::playingDathing);
        field(t, "fuckingVolume", &P::fuckingVolume);
        // Methods.
        auto method = [&t](std::string_view name, std::function<Dynamic(P&, const std::vector<Dynamic>&)> fn) {
            // The cast is unchecked, so the object passed in must really be a PlayState. fn is
            // captured by value because the stored wrapper outlives this builder function; the
            // reference to t is used only while the table is being filled.
            t.method(name, [fn](Reflectable& o, const std::vector<Dynamic>& a) { return fn(static_cast<P&>(o), a); });
        };
        // Returns a reference, so a missing argument needs an object that lives on: the static
        // null value. The helper captures nothing itself, and the methods below keep copies of it,
        // which stay valid after the builder has returned.
        auto arg = [](const std::vector<Dynamic>& a, size_t i) -> const Dynamic& {
            static const Dynamic none;
            return i < a.size() ? a[i] : none;
        };
        // Methods without arguments ignore whatever is passed to them, and those without a result
        // answer with a null value.
        method("startCountdown", [](P& s, const auto&) { s.startCountdown(); return Dynamic(); });
        method("startSong", [](P& s, const auto&) { s.startSong(); return Dynamic(); });
        method("resyncVocals", [](P& s, const auto&) { s.resyncVocals(); return Dynamic(); });
        method("endSong", [](P& s, const auto&) { s.endSong(); return Dynamic(); });
        method("endReturn", [](P& s, const auto&) { s.endReturn(); return Dynamic(); });
        method("keyShit", [](P& s, const auto&) { s.keyShit(); return Dynamic(); });
        method("updateAccuracy", [](P& s, const auto&) { s.updateAccuracy(); return Dynamic(); });
        method("tweenCamIn", [](P& s, const auto&) { s.tweenCamIn(); return Dynamic(); });
        method("focusOut", [](P& s, const auto&) { s.focusOut(); return Dynamic(); });
        method("focusIn", [](P& s, const auto&) { s.focusIn(); return Dynamic(); });
        method("generateStaticArrows", [arg](P& s, const auto& a) {
            s.generateStaticArrows(arg(a, 0).asInt());
            return Dynamic();
        });
        method("noteMiss", [arg](P& s, const auto& a) {
            // A missing or null direction counts as 1, while an explicit 0 is kept. No note can be
            // named in this call, so the miss is reported without one.
            s.noteMiss(arg(a, 0).isNull() ? 1 : arg(a, 0).asInt(), nullptr);
            return Dynamic();
        });
        method("getKey", [arg](P&, const auto& a) {
            auto name = getKey(arg(a, 0).asInt());
            // A key code without a name answers null, not an empty text, so the caller can tell
            // the two apart.
            return name ? Dynamic(*name) : Dynamic();
        });
        method("findByTime", [arg](P& s, const auto& a) { return s.findByTime(arg(a, 0).asFloat()); });
        method("findByTimeIndex", [arg](P& s, const auto& a) { return Dynamic(s.findByTimeIndex(arg(a, 0).asFloat())); });
        method("NearlyEquals", [arg](P&, const auto& a) {
            // The tolerance is 10 if the third argument is missing or null. A tolerance of 0 is
            // passed on as 0, because the test is for null and not for zero.
            return Dynamic(NearlyEquals(arg(a, 0).asFloat(), arg(a, 1).asFloat(),
                                        arg(a, 2).isNull() ? 10 : arg(a, 2).asFloat()));
        });
        method("getKeyPresses", [](P& s, const auto&) { return Dynamic(s.getKeyPresses(nullptr)); });
        // Objects cross by name: a display member by its member name, a note by its index in
        // `notes` (as the script's note functions count them), a key event by its key code. A
        // call whose object is not found does nothing.
        auto noteArg = [arg](const P& s, const std::vector<Dynamic>& a, size_t i) -> Note* {
            const Dynamic& v = arg(a, i);
            // With five notes, indices 0 to 4 are accepted, while -1, 5 or a text give null. The
            // index counts places in the group at the time of the call, so it may mean another
            // note once notes have been added or removed.
            if (!s.notes || !v.isNumber()) return nullptr;
            const int index = v.asInt();
            if (index < 0 || index >= s.notes->length()) return nullptr;
            return s.notes->members[size_t(index)];
        };
        auto objectArg = [arg](const P& s, const std::vector<Dynamic>& a, size_t i) -> FlxBasic* {
            // Takes texts only; a number or a missing argument gives null. The lookup covers the
            // event members too, as memberObject() passes on names it does not list.
            return arg(a, i).isString() ? s.memberObject(arg(a, i).asString()) : nullptr;
        };
        auto keyArg = [arg](const std::vector<Dynamic>& a) {
            KeyboardEvent e;
            // Accepts a whole event record or the bare code: a record with keyCode 65 and the
            // number 65 lead to the same event. Its other fields keep their default values.
            e.keyCode = arg(a, 0).isRecord() ? arg(a, 0).get("keyCode").asInt() : arg(a, 0).asInt();
            return e;
        };
        method("create", [](P& s, const auto&) { s.create(); return Dynamic(); });
        method("update", [arg](P& s, const auto& a) { s.update(arg(a, 0).asFloat()); return Dynamic(); });
        method("openSubState", [objectArg](P& s, const auto& a) {
            // The cast also checks the type: "healthBar" names an existing object, but it is no
            // substate, so nothing is opened. An unknown name ends the same way, since casting
            // null gives null.
            if (auto* sub = dynamic_cast<FlxSubState*>(objectArg(s, a, 0))) s.openSubState(sub);
            return Dynamic();
        });
        method("addObject", [objectArg](P& s, const auto& a) {
            // Works only with objects the state already holds under a name; a new object cannot be
            // brought in this way.
            if (FlxBasic* o = objectArg(s, a, 0)) s.addObject(o);
            return Dynamic();
        });
        method("removeObject", [objectArg](P& s, const auto& a) {
            if (FlxBasic* o = objectArg(s, a, 0)) s.removeObject(o);
            return Dynamic();
        });
        // The object is optional in the two cutscene calls: if no name matches, they still run and
        // receive null.
        method("startCutscene", [objectArg](P& s, const auto& a) { s.startCutscene(objectArg(s, a, 0)); return Dynamic(); });
        method("endCutscene", [objectArg](P& s, const auto& a) { s.endCutscene(objectArg(s, a, 0)); return Dynamic(); });
        method("generateSong", [arg](P& s, const auto& a) { s.generateSong(arg(a, 0).asString()); return Dynamic(); });
        method("sortByShit", [noteArg](P& s, const auto& a) {
            Note* x = noteArg(s, a, 0);
            Note* y = noteArg(s, a, 1);
            // Both notes must be found for a comparison. Otherwise the answer is null, which the
            // caller can tell apart from a result of 0.
            return x && y ? Dynamic(sortByShit(x, y)) : Dynamic();
        });
        method("handleInput", [keyArg](P& s, const auto& a) { s.handleInput(keyArg(a)); return Dynamic(); });
        method("releaseInput", [keyArg](P& s, const auto& a) { s.releaseInput(keyArg(a)); return Dynamic(); });
        method("popUpScore", [noteArg](P& s, const auto& a) {
            // The lookup doubles as the null check: with a bad index n is null and no score is
            // shown.
            if (Note* n = noteArg(s, a, 0)) s.popUpScore(n);
            return Dynamic();
        });
        method("goodNoteHit", [noteArg, arg](P& s, const auto& a) {
            // The second argument counts as true if it is missing or null, so only a value that
            // reads as false turns it off.
            if (Note* n = noteArg(s, a, 0)) s.goodNoteHit(n, arg(a, 1).isNull() || arg(a, 1).asBool());
            return Dynamic();
        });
        method("noteCheck", [noteArg, arg](P& s, const auto& a) {
            std::vector<bool> lanes;
            // The flags keep the order and the length of the list given: true, false, false, false
            // yields four lanes with only the first one set.
            for (const Dynamic& v : arg(a, 0).elements()) lanes.push_back(v.asBool());
            if (Note* n = noteArg(s, a, 1)) s.noteCheck(lanes, n);
            return Dynamic();
        });
        // Adds the event entries to the same table before it is returned, so they are complete
        // from the first lookup on.
        addEventMembers(t);
        return t;
    }();
    return table;
}
