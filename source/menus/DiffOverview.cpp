/*
 * Plays the chart selected in free play by itself, with no input needed to hit notes. create()
 * builds the overlay camera and receptors, then generateSong() turns the chart's player notes into
 * a time-sorted queue and starts the audio. Each update() works out the current step, spawns a
 * queued note that is near enough, and lets moveNote() place the live ones and retire those that
 * cross the line. Conductor::songPosition is the clock they share; stepHit() compares it with the
 * music and resyncVocals() realigns it. FreeplayState's static members supply the selection, and
 * openedPreview tells that state a preview is up.
 */
#include "menus/DiffOverview.h"

#include <algorithm>
#include <cmath>

#include "app/Conductor.h"
#include "app/HelperFunctions.h"
#include "app/Paths.h"
#include "charts/Song.h"
#include "menus/FreeplayState.h"
#include "play/Note.h"
#include "core/FlxG.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxText.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"

namespace {

// The chart in free play's selected slot; null when there is none.
Dynamic selectedChart()
{
    const auto& songs = FreeplayState::songs;
    if (FreeplayState::curSelected < 0 || FreeplayState::curSelected >= static_cast<int>(songs.size())) return {};
    auto it = FreeplayState::songData.find(songs[static_cast<size_t>(FreeplayState::curSelected)].songName);
    if (it == FreeplayState::songData.end()) return {};
    // A negative difficulty becomes a huge size_t here, so the single bounds check below rejects
    // it as well and yields null.
    const auto diff = static_cast<size_t>(FreeplayState::curDifficulty);
    return diff < it->second.size() ? it->second[diff] : Dynamic();
}

}  // namespace

DiffOverview::DiffOverview(uint32_t bgColor) : FlxSubState(bgColor) {}

DiffOverview::~DiffOverview()
{
    // playerStrums is static and a newer preview may already have replaced it, so it is cleared
    // only while it still points at this view's own group.
    if (playerStrums == myStrums) playerStrums = nullptr;
}

void DiffOverview::destroy()
{
    if (playerStrums == myStrums) playerStrums = nullptr;
    FlxSubState::destroy();
}

// Three-way order by strumTime: -1, 0 or 1. generateSong() treats a result below 0 as "comes
// first".
int DiffOverview::sortByShit(const Note& a, const Note& b)
{
    return a.strumTime < b.strumTime ? -1 : (a.strumTime > b.strumTime ? 1 : 0);
}

void DiffOverview::create()
{
    // The clock restarts at zero before the notes are built, since spawning and note positions are
    // measured from it.
    Conductor::songPosition = 0;
    Conductor::lastSongPos = 0;

    camHUD = new FlxCamera();
    camHUD->bgColor = 0x00000000;
    auto* camGame = new FlxCamera();
    FlxG::cameras.add(camGame, true);
    FlxG::cameras.add(camHUD, false);

    playerStrums = myStrums = new FlxTypedGroup<FlxSprite>();
    SONG = selectedChart();

    // Receptors and hit checks take their height from this line. On a screen 720 high it sits at
    // 360 - 295 = 65, which puts the receptors at 55 after their 10 px lift.
    ownedStrumLine = std::make_unique<FlxSprite>(0, FlxG::height * 0.5 - 295);
    strumLine = ownedStrumLine.get();
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor.set(0, 0);

    blackBox = new FlxSprite(0, 0);
    blackBox->makeGraphic(FlxG::width, FlxG::height, 0xFF000000);
    blackBox->alpha = 0;
    add(blackBox);

    FreeplayState::openedPreview = true;

    static const char* statics[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* dirs[] = {"left", "down", "up", "right"};
    const bool smooth = FlxG::save.data.get("antialiasing").asBool();
    for (int i = 0; i < 4; ++i) {
        auto* babyArrow = new FlxSprite(0, strumLine->y);
        babyArrow->setFrames(Paths::getSparrowAtlas("NOTE_assets", std::string_view("shared")));
        babyArrow->animation.addByPrefix("green", "arrowUP");
        babyArrow->animation.addByPrefix("blue", "arrowDOWN");
        babyArrow->animation.addByPrefix("purple", "arrowLEFT");
        babyArrow->animation.addByPrefix("red", "arrowRIGHT");
        babyArrow->antialiasing = smooth;
        babyArrow->setGraphicSize(static_cast<int>(babyArrow->width * 0.7));
        // Lanes are spaced by swagWidth; the fixed shifts further down add 50 and half the screen.
        // On a 1280 wide screen lane 0 ends at 690 and lane 1 at 690 + swagWidth.
        babyArrow->x += Note::swagWidth * i;
        babyArrow->animation.addByPrefix("static", statics[i]);
        babyArrow->animation.addByPrefix("pressed", std::string(dirs[i]) + " press", 24, false);
        babyArrow->animation.addByPrefix("confirm", std::string(dirs[i]) + " confirm", 24, false);
        babyArrow->updateHitbox();
        babyArrow->scrollFactor.set(0, 0);
        babyArrow->y -= 10;
        babyArrow->alpha = 1;
        babyArrow->ID = i;
        playerStrums->add(babyArrow);
        babyArrow->animation.play("static");
        babyArrow->x += 50;
        babyArrow->x += FlxG::width / 2.0;
    }
    add(playerStrums);
    // Must run before the camera assignments below, because it creates `notes`. Adding the group
    // after the receptors also puts the notes later in the draw order.
    generateSong("");

    playerStrums->cameras = {camHUD};
    notes->cameras = {camHUD};
    blackBox->cameras = {camHUD};
    for (FlxSprite* s : playerStrums->members) s->cameras = {camHUD};

    // The backdrop is placed from the first receptor, so the receptors must already be in their
    // final position.
    blackBox->x = playerStrums->members[0]->x;
    blackBox->y = strumLine->y;
    camHUD->zoom = 0.6;
    camHUD->alpha = 0;
    camHUD->height = 5000;
    blackBox->height = camHUD->height;
    camHUD->x += 280;
    blackBox->y -= 100;
    blackBox->x -= 100;

    ownedOffset = std::make_unique<FlxText>(10, FlxG::height - 40, 0,
                                            "Offset: " +
                                                std::to_string(static_cast<int>(HelperFunctions::truncateFloat(
                                                    FlxG::save.data.get("offset").asFloat(), 0))) +
                                                " (LEFT/RIGHT to decrease/increase)",
                                            16);
    offset = ownedOffset.get();
    offset->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 4, 1);
    offset->scrollFactor.set(0, 0);

    FlxTween::tween(blackBox, {{"alpha", 0.5}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(camHUD, {{"alpha", 1}}, 0.5, {.ease = FlxEase::expoInOut});
    FlxTween::tween(offset, {{"alpha", 1}}, 0.5, {.ease = FlxEase::expoInOut});
    trace("pog");
    FlxSubState::create();
}

// Builds the note queue from SONG and starts the instrumental and voices. Only the player's notes
// are kept, and each hold becomes a head followed by one piece per whole step.
void DiffOverview::generateSong(const std::string&)
{
    // Created ahead of the chart check, so create() and update() have a valid, empty group even
    // when there is no chart.
    notes = add(new FlxTypedGroup<Note>());
    if (!SONG.isRecord()) {
        trace("No chart to preview");
        return;
    }
    const double bpm = Song::getFloat(SONG, "bpm").value_or(100);
    // With music present, the tempo is set ahead of the loop because hold pieces are counted and
    // spaced by Conductor::stepCrochet.
    if (FlxG::sound.music) Conductor::changeBPM(bpm);
    const std::string songName = Song::getString(SONG, "song").value_or("");
    if (Song::getBool(SONG, "needsVoices").value_or(false))
        vocals = FlxG::sound.load(Paths::voices(songName));
    trace("loaded vocals");

    const double userOffset = FlxG::save.data.get("offset").asFloat();
    const Dynamic& sections = SONG.get("notes");
    for (size_t s = 0; s < sections.size(); ++s) {
        const Dynamic& section = sections[s];
        const bool mustHit = Song::getBool(section, "mustHitSection").value_or(false);
        const Dynamic& entries = section.get("sectionNotes");
        for (size_t e = 0; e < entries.size(); ++e) {
            auto entry = SectionNote::read(entries[e]);
            if (!entry) continue;
            // A negative user offset cannot push a note before the start: a note at 20 ms with an
            // offset of -50 is placed at 0.
            const double time = std::max(0.0, entry->strumTime + userOffset);
            // Folds any lane number into 0 to 3, negatives included: 6 gives 2, and -1 gives (-1 +
            // 4) % 4 = 3.
            const int lane = ((entry->noteData % 4) + 4) % 4;
            // Lanes above 3 belong to the side opposite the section's. Lane 6 is the player's only
            // when mustHitSection is false; lane 2 only when it is true.
            const bool gottaHit = entry->noteData > 3 ? !mustHit : mustHit;
            if (!gottaHit) continue;
            // Links to the note queued just before, which may be a hold piece. The raw pointer
            // survives vector growth and sorting, as those move the unique_ptrs and not the notes.
            Note* prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();
            auto note = std::make_unique<Note>(time, lane, prev, false, true);
            // Keeps the chart time without the user offset, rounded to a whole millisecond, so
            // offsetChange() can apply a new offset from scratch.
            note->baseStrum = std::floor(entry->strumTime + 0.5);
            note->sustainLength = entry->sustainLength;
            note->scrollFactor.set(0, 0);
            Note* head = note.get();
            unspawnNotes.push_back(std::move(note));
            // Only whole steps count. With a step of 150 ms, a 400 ms hold gives 2 pieces, at 150
            // and 300 ms after the head.
            const int pieces = static_cast<int>(std::floor(head->sustainLength / Conductor::stepCrochet));
            for (int k = 0; k < pieces; ++k) {
                auto piece = std::make_unique<Note>(time + Conductor::stepCrochet * k + Conductor::stepCrochet, lane,
                                                    unspawnNotes.back().get(), true, true);
                piece->scrollFactor.set(0, 0);
                piece->mustPress = true;
                piece->x += FlxG::width / 2.0;
                unspawnNotes.push_back(std::move(piece));
            }
            head->mustPress = true;
            head->x += FlxG::width / 2.0;
        }
    }
    // update() looks only at the front of the queue, so it must be in time order. The stable sort
    // keeps notes with equal times in the order they were built.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const auto& a, const auto& b) { return sortByShit(*a, *b) < 0; });
    Conductor::mapBPMChanges(SONG);
    if (FlxG::sound.music) Conductor::changeBPM(bpm);
    FlxG::sound.playMusic(Paths::inst(songName), 1, false);
    if (vocals) vocals->play();
}

void DiffOverview::update(double elapsed)
{
    FlxSubState::update(elapsed);
    // The first ten updates only run the base class; the clock, spawning and note movement start
    // after that.
    if (frames < 10) {
        ++frames;
        return;
    }
    // Once quitting has begun the preview freezes, while the base update above still runs.
    if (stopDoingShit) return;
    updateCurStep();
    // stepHit() records the step in oldStep, so it runs once per change of step, and once only if
    // a slow frame skips several.
    if (currentStep != oldStep && currentStep > 0) stepHit();

    FlxGamepad* pad = FlxG::gamepads.lastActive();
    // SPACE is tested as held, not newly pressed; stopDoingShit keeps quit() from running again on
    // the next update.
    if (FlxG::keys.pressed(FlxKey::SPACE) || (pad && pad->justPressed(FlxGamepadInputID::X))) {
        stopDoingShit = true;
        quit();
    }
    if (vocals && vocals->playing()) Conductor::songPosition += FlxG::elapsed * 1000;

    // At most one note spawns per update, once it is less than 3500 ms ahead. release() hands
    // ownership to `notes` before the emptied slot is erased, so the note is not deleted here.
    if (!unspawnNotes.empty() && unspawnNotes.front()->strumTime - Conductor::songPosition < 3500) {
        notes->add(unspawnNotes.front().release());
        unspawnNotes.erase(unspawnNotes.begin());
    }
    for (int i = 0; i < notes->length(); ++i) {
        Note* n = notes->members[static_cast<size_t>(i)];
        if (n && n->alive) {
            // moveNote() may take the note out of the group, which shifts later ones down a slot.
            // Stepping the index back visits the note that moved in: after removing slot 0, slot 0
            // is read again.
            const int before = notes->length();
            moveNote(n);
            if (notes->length() < before) --i;
        }
    }
}

// Places one note against its lane's receptor, clips holds that are passing it, and retires the
// note once it has crossed the strum line.
void DiffOverview::moveNote(Note* note)
{
    FlxSprite* strum = playerStrums->members[static_cast<size_t>(std::clamp(note->noteData, 0, 3))];
    note->visible = note->active = !note->tooLate;
    const double speed = HelperFunctions::truncateFloat(Song::getFloat(SONG, "speed").value_or(1), 2);
    // Notes come from below and rise as time passes. At speed 2, a note 1000 ms ahead sits 1000 *
    // 0.45 * 2 = 900 px under its receptor.
    note->y = strum->y - (Conductor::songPosition - note->strumTime) * 0.45 * speed;
    if (note->isSustainNote) {
        note->y -= note->height / 2;
        const bool prevHit = note->prevNote && note->prevNote->wasGoodHit;
        if ((!note->mustPress || note->wasGoodHit || (prevHit && !note->canBeHit)) &&
            note->y + note->offset.y * note->scale.y <= strumLine->y + Note::swagWidth / 2) {
            // Hides the part of the hold above the receptor's centre. The clip rectangle is in
            // unscaled pixels, hence the division: 30 px above at scale 0.5 clips 60.
            const double c = (strum->y + Note::swagWidth / 2 - note->y) / note->scale.y;
            note->clipRect = FlxSpriteRect{0, c, note->width / note->scale.x, note->height / note->scale.y - c};
        }
    }
    note->visible = strum->visible;
    note->x = strum->x;
    if (!note->isSustainNote) note->angle = strum->angle;
    note->alpha = strum->alpha;
    // Crossing the line counts as a hit. wasGoodHit is set before removal because following hold
    // pieces read it through prevNote to decide on clipping.
    if (strumLine->y > note->y && note->mustPress && (note->canBeHit || note->tooLate)) {
        note->wasGoodHit = true;
        if (vocals) vocals->setVolume(1);
        note->kill();
        // The group gives up the note and closes the gap; graveyard then becomes the owner.
        notes->remove(note, true);
        // Other pieces of its hold may still point at it through prevNote, so it stays readable.
        note->destroy();
        graveyard.emplace_back(note);
    }
}

void DiffOverview::stepHit()
{
    // Up to 20 ms of drift is tolerated, so playback is not restarted for small differences.
    if (FlxG::sound.music && std::abs(FlxG::sound.music->time() - Conductor::songPosition) > 20) {
        trace("resync");
        resyncVocals();
    }
    oldStep = currentStep;
}

// The instrumental is the reference: the clock takes its time, and the voices are paused, moved to
// that time and resumed.
void DiffOverview::resyncVocals()
{
    if (!FlxG::sound.music) return;
    if (vocals) vocals->pause();
    FlxG::sound.music->play();
    Conductor::songPosition = FlxG::sound.music->time();
    if (vocals) {
        vocals->setTime(Conductor::songPosition);
        vocals->play();
    }
}

// Finds the last tempo change at or before the clock and adds the whole steps since then. With no
// change reached, 1000 ms at 150 ms a step gives step 6.
void DiffOverview::updateCurStep()
{
    BPMChangeEvent last{0, 0, 0};
    for (const BPMChangeEvent& e : Conductor::bpmChangeMap)
        if (Conductor::songPosition >= e.songTime) last = e;
    currentStep = last.stepTime + static_cast<int>(std::floor((Conductor::songPosition - last.songTime) /
                                                              Conductor::stepCrochet));
}

// Fades the view and voices over one second. With openedPreview cleared, moving the free play
// selection no longer opens a new preview.
void DiffOverview::quit()
{
    FlxTween::tween(blackBox, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(camHUD, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
    FlxTween::tween(offset, {{"alpha", 0}}, 1, {.ease = FlxEase::expoInOut});
    if (vocals) vocals->fadeOut(1, 0);
    FreeplayState::openedPreview = false;
}

// Starts from baseStrum rather than strumTime, so repeated calls do not add up: base 1000 with
// offset 20 gives 1020 each time. Both queued and spawned notes are visited.
void DiffOverview::offsetChange()
{
    const double userOffset = FlxG::save.data.get("offset").asFloat();
    for (auto& n : unspawnNotes) n->strumTime = n->baseStrum + userOffset;
    for (Note* n : notes->members)
        if (n) n->strumTime = n->baseStrum + userOffset;
}
