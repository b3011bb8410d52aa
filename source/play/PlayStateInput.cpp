// Key and gamepad input, bot play, and the judgement of hits and misses.

#include "play/PlayState.h"

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "charts/ConvertScore.h"
#include "charts/EtternaFunctions.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "play/Note.h"
#include "play/PlayStateHelpers.h"
#include "script/ModchartState.h"
#include "stage/Boyfriend.h"
#include "graphics/FlxText.h"
#include "math/FlxMath.h"
#include "tween/FlxTweenManager.h"

using namespace playstate;

// ---------------------------------------------------------------------------------------------
// Input

int PlayState::laneOfKey(const KeyboardEvent& evt) const
{
    // The four arrow key codes give a default lane, and the saved binds are checked afterwards, so
    // a matching bind overrides the arrow. If code 37 is saved under rightBind, the lane goes from
    // 0 to 3. A key that is neither an arrow nor a bind yields -1, which callers must test before
    // indexing.
    const std::optional<std::string> name = FlxKey::toString(evt.keyCode);
    int lane = -1;
    switch (evt.keyCode) {
    case 37: lane = 0; break;
    case 40: lane = 1; break;
    case 38: lane = 2; break;
    case 39: lane = 3; break;
    default: break;
    }
    // The order here is the lane order, 0 to 3, and has to agree with the switch above. Names are
    // compared in lower case, and with one key under two binds the later lane wins.
    static const char* binds[] = {"leftBind", "downBind", "upBind", "rightBind"};
    if (name)
        for (int i = 0; i < 4; ++i)
            if (lower(saved(binds[i]).asString()) == lower(*name)) lane = i;
    return lane;
}

// Reverse lookup by scanning the name table. If several names share a code, the first in the
// table's own order is returned; an unknown code gives nullopt.
std::optional<std::string> PlayState::getKey(int charCode)
{
    for (const auto& [name, code] : FlxKey::fromStringMap())
        if (code == charCode) return name;
    return std::nullopt;
}

// Judges one keyboard press from start to finish: lane, song position, candidate notes, then
// either a hit through goodNoteHit or a miss through noteMiss. Bot play, replays and a paused game
// take no keyboard presses.
void PlayState::handleInput(const KeyboardEvent& evt)
{
    if (PlayStateChangeables::botPlay || loadRep || paused) return;
    const int lane = laneOfKey(evt);
    if (lane < 0) return;
    // A held key can send further key-down events. The flag stays set until releaseInput clears
    // it, so holding a key is judged as one press.
    if (keys[size_t(lane)]) return;
    keys[size_t(lane)] = true;

    // Judged at the moment the key went down, not at the frame that read it.
    const double pressedAt = songPositionAt(evt.time);
    // Set for the length of this call so that the hit or miss booked below belongs to the press.
    // Left set, it would give a later hit the moment of an old press.
    pressPosition = pressedAt;
    // Scope guard: its destructor clears pressPosition on every return path below, including the
    // early ones.
    struct Done
    {
        std::optional<double>& press;
        ~Done() { press.reset(); }
    } done{pressPosition};

    // Starts out as a miss with no nearest note; the branches below fill in what they find out,
    // and each one pushes it to the replay's list before leaving.
    Ana ana(pressedAt, std::nullopt, false, "miss", lane);

    // The notes whose window holds the press's own moment: the flags of the last update stand
    // for an earlier one, up to a long frame before it.
    std::vector<Note*> dataNotes;
    notes->forEachAlive([&](Note* n) {
        if (n->noteData == lane && n->hittableAt(pressedAt)) dataNotes.push_back(n);
    });
    // Earliest note first. The difference is cut to a whole number, so two notes 0.6 apart compare
    // as equal, while 1.5 apart is ordered.
    std::stable_sort(dataNotes.begin(), dataNotes.end(),
                     [](const Note* a, const Note* b) { return int(a->strumTime - b->strumTime) < 0; });

    // An empty press. With the "ghost" setting on, or before the song has started, it is recorded
    // without penalty. Otherwise it is a full miss and costs another 0.1 health on top of what
    // noteMiss does.
    if (dataNotes.empty()) {
        if (!saved("ghost").asBool() && songStarted) {
            noteMiss(lane, nullptr);
            ana.hit = false;
            ana.hitJudge = "shit";
            ana.nearestNote = std::vector<double>{};
            health -= 0.1;
        }
        replayAna.anaArray.push_back(ana);
        return;
    }

    Note* coolNote = nullptr;
    // A press takes the earliest note that is not a sustain piece; pieces are collected in keyShit
    // while the lane is held.
    for (Note* n : dataNotes)
        if (!n->isSustainNote) {
            coolNote = n;
            break;
        }
    // Just sustain pieces are in reach, so the press is recorded but neither hits nor counts as a
    // miss.
    if (!coolNote) {
        replayAna.anaArray.push_back(ana);
        return;
    }

    // Clears doubled notes so that one press does not leave a twin behind to be missed. With the
    // chosen note at 1000, one at 1001.5 is retired and one at 1002 stays. Index 0 can be skipped:
    // it is either the chosen note or a sustain piece ahead of it.
    if (dataNotes.size() > 1) {
        for (size_t i = 1; i < dataNotes.size(); ++i) {
            Note* n = dataNotes[i];
            if (n == coolNote || n->isSustainNote) continue;
            const double diff = n->strumTime - coolNote->strumTime;
            if (diff < 2) {
                trace("found a stacked/really close note " + NumberText::fromFloat(diff));
                retireNote(n);
            }
        }
    }

    // Copied out first because goodNoteHit retires the note, and the record below still needs
    // these values.
    const double hitTime = coolNote->strumTime;
    const int hitLane = coolNote->noteData;
    const double hitSustain = coolNote->sustainLength;
    goodNoteHit(coolNote);
    ana.hit = true;
    // The second argument turns a window in frames at 60 per second into whole milliseconds: 10
    // frames give floor(166.67) = 166.
    ana.hitJudge =
        Ratings::CalculateRating(pressedAt - hitTime, std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
    ana.nearestNote = std::vector<double>{hitTime, double(hitLane), hitSustain};
    replayAna.anaArray.push_back(ana);
}

// Has none of handleInput's early exits, so a key let go during a pause still frees its lane for
// the next press.
void PlayState::releaseInput(const KeyboardEvent& evt)
{
    const int lane = laneOfKey(evt);
    if (lane >= 0) keys[size_t(lane)] = false;
}

// Works from polled controls, in a fixed order: script callbacks, held sustain pieces, gamepad
// presses, bot play, the return to idle, then the strum animations. Keyboard taps are judged in
// handleInput; for the keyboard this method handles holds and visuals.
void PlayState::keyShit()
{
    Controls& c = controls();
    std::array<bool, 4> holdArray = {c.LEFT(), c.DOWN(), c.UP(), c.RIGHT()};
    std::array<bool, 4> pressArray = {c.LEFT_P(), c.DOWN_P(), c.UP_P(), c.RIGHT_P()};
    std::array<bool, 4> releaseArray = {c.LEFT_R(), c.DOWN_R(), c.UP_R(), c.RIGHT_R()};
    (void)releaseArray;

    // Comes before bot play blanks the arrays, so a script is told of real presses even while the
    // bot is playing.
    if (luaModchart) {
        static const char* names[] = {"left", "down", "up", "right"};
        for (int i = 0; i < 4; ++i)
            if (pressArray[size_t(i)]) luaModchart->executeState("keyPressed", {Dynamic(names[i])});
    }

    // Blanking both arrays keeps the player's own input from hitting or missing anything; the
    // blocks below then find no lane held or pressed.
    if (PlayStateChangeables::botPlay) {
        holdArray = {false, false, false, false};
        pressArray = {false, false, false, false};
    }

    // A pad press is judged at the moment its button went down.
    const std::array<const FlxActionDigital*, 4> pressActions = {&c._leftP, &c._downP, &c._upP, &c._rightP};
    // Both arrays are indexed by lane and filled just for pressed lanes. An entry in anas exists
    // exactly when pressArray is true for that lane, which the dereference in the hit loop relies
    // on.
    std::array<double, 4> pressedAt{};
    std::array<std::optional<Ana>, 4> anas;
    for (int i = 0; i < 4; ++i) {
        if (!pressArray[size_t(i)]) continue;
        pressedAt[size_t(i)] = songPositionAt(pressActions[size_t(i)]->pressTime());
        anas[size_t(i)] = Ana(pressedAt[size_t(i)], std::nullopt, false, "miss", i);
    }

    // Books a miss at the lane's own press moment and clears that moment again, so the next lane
    // does not inherit it.
    auto padMiss = [&](int lane) {
        pressPosition = pressedAt[size_t(lane)];
        noteMiss(lane, nullptr);
        pressPosition.reset();
    };

    const bool anyHeld = std::any_of(holdArray.begin(), holdArray.end(), [](bool b) { return b; });
    // Held lanes collect their sustain pieces here. The range test on noteData must come before it
    // is used as an index into holdArray. Sanity pieces give their effect without being scored as
    // a hit.
    if (anyHeld && generatedMusic) {
        notes->forEachAlive([&](Note* n) {
            if (n->isSustainNote && n->canBeHit && n->mustPress && n->noteData >= 0 && n->noteData < 4 &&
                holdArray[size_t(n->noteData)] && n->sustainActive) {
                if (n->noteType == "sanity") holdSanityPiece(n);
                else goodNoteHit(n);
            }
        });
    }

    // Skipped when a keyboard key has just gone down, because handleInput judges those presses and
    // this block would count the same one twice.
    if (KeyBinds::gamepad && FlxG::keys.firstJustPressed() < 0) {
        const bool anyPressed = std::any_of(pressArray.begin(), pressArray.end(), [](bool b) { return b; });
        if (anyPressed && generatedMusic) {
            if (boyfriend) boyfriend->holdTimer = 0;
            // Each pressed lane takes a note whose window holds that press's moment (a lane not
            // pressed takes nothing it could use).
            std::vector<Note*> possibleNotes;
            // One note per lane: the first one met in list order whose window holds the press
            // claims the lane, and later ones are passed over.
            std::array<bool, 4> taken = {false, false, false, false};
            notes->forEachAlive([&](Note* n) {
                if (n->noteData >= 0 && n->noteData < 4 && pressArray[size_t(n->noteData)] &&
                    !taken[size_t(n->noteData)] && n->hittableAt(pressedAt[size_t(n->noteData)])) {
                    taken[size_t(n->noteData)] = true;
                    possibleNotes.push_back(n);
                }
            });
            std::stable_sort(possibleNotes.begin(), possibleNotes.end(),
                             [](const Note* a, const Note* b) { return int(a->strumTime - b->strumTime) < 0; });
            // At least one pressed lane found a note, so the pressed lanes that found none are
            // misses unless "ghost" is on. With left and up pressed and a note in left alone, left
            // is hit and up is missed.
            if (!possibleNotes.empty()) {
                if (!saved("ghost").asBool())
                    for (int i = 0; i < 4; ++i)
                        if (pressArray[size_t(i)] && !taken[size_t(i)]) padMiss(i);
                std::array<bool, 4> hit = {false, false, false, false};
                for (Note* n : possibleNotes) {
                    const size_t l = size_t(n->noteData);
                    if (!pressArray[l] || hit[l]) continue;
                    hit[l] = true;
                    if (scoreTxt) scoreTxt->setColor(0xFFFFFF);
                    // Positive when the press came after the note, negative when it came early.
                    const double diff = pressedAt[l] - n->strumTime;
                    anas[l]->hit = true;
                    anas[l]->hitJudge =
                        Ratings::CalculateRating(diff, std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
                    anas[l]->nearestNote = std::vector<double>{n->strumTime, double(n->noteData), n->sustainLength};
                    // Has to surround goodNoteHit, so that each lane's hit is timed by its own
                    // press when several lanes go down together.
                    pressPosition = pressedAt[l];
                    goodNoteHit(n);
                    pressPosition.reset();
                }
            }
            // No second miss for every pressed lane (it booked one for each successful hit too);
            // with nothing to take at all, each press on its empty lane is the one miss.
            if (possibleNotes.empty() && !saved("ghost").asBool())
                for (int i = 0; i < 4; ++i)
                    if (pressArray[size_t(i)]) padMiss(i);
        }
        // Hits and misses alike are kept, but playback must not add to the recording it is
        // reading.
        if (!loadRep)
            for (auto& a : anas)
                if (a) replayAna.anaArray.push_back(*a);
    }

    // Bot play, which also carries a replay: a note is taken once it has crossed the strum line.
    // That means a larger y with downscroll and a smaller y otherwise.
    notes->forEachAlive([&](Note* n) {
        const bool reached = PlayStateChangeables::useDownscroll ? n->y > strumLine->y : n->y < strumLine->y;
        if (!reached || !PlayStateChangeables::botPlay) return;
        // Nightmare notes are left alone because taking one sets maxhealth to 0.
        if (!n->mustPress || !(n->canBeHit || n->tooLate) || n->noteType == "nightmare") return;
        if (loadRep) {
            // A note with no entry in the recording is left to pass, the same as one recorded as a
            // miss.
            const Dynamic entry = findByTime(n->strumTime);
            trace(NumberText::fromDynamic(entry));
            if (entry.isNull()) return;
            // A note the recording missed is left to pass, so that it is missed again.
            const int index = findByTimeIndex(n->strumTime);
            const Dynamic& judged = rep->replay.get("songJudgements").at(size_t(std::max(index, 0)));
            if (!judged.isString() || judged.asString() == "miss") return;
        }
        // Read before the hit, which retires the note, and used afterwards for boyfriend's hold
        // timer.
        const double sustain = n->sustainLength;
        // A sanity hold piece is taken as a held key takes it: its effect, no hit. Any other note
        // is judged first and only then taken out of play (its special effect comes with the
        // judgement, once).
        if (n->isSustainNote && n->noteType == "sanity") holdSanityPiece(n);
        else goodNoteHit(n);
        playerStrums->forEach([this, n](FlxSprite* spr) {
            if (spr->ID == std::abs(n->noteData)) {
                noteDoSomething(n);
                spr->animation.play("confirm", true);
            }
        });
        playerStrums->forEach([this](FlxSprite* spr) { confirmOffsets(spr); });
        if (boyfriend) boyfriend->holdTimer = sustain;
    });

    // Back to idle takes several conditions at once: the hold timer has passed four steps (a
    // stepCrochet of 125 gives 0.5), no lane is held or the bot is playing, and a singing
    // animation other than a miss has reached frame 10.
    auto idleRule = [&] {
        if (!boyfriend) return;
        const bool noneHeld = !std::any_of(holdArray.begin(), holdArray.end(), [](bool b) { return b; });
        const std::string anim = boyfriend->animation.name();
        if (boyfriend->holdTimer > Conductor::stepCrochet * 4 * 0.001 && (noneHeld || PlayStateChangeables::botPlay) &&
            startsWith(anim, "sing") && !endsWith(anim, "miss") && boyfriend->animation.curAnim &&
            boyfriend->animation.curAnim->curFrame >= 10)
            boyfriend->playAnim("idle");
    };
    idleRule();
    idleRule();

    // In bot play and replays a strum runs its animation to the end and then falls back to static,
    // as no key release is there to reset it. Otherwise the pressed and held state of the lane
    // decides.
    playerStrums->forEach([&](FlxSprite* spr) {
        if (PlayStateChangeables::botPlay || loadRep) {
            if (spr->animation.finished()) {
                spr->animation.play("static");
                spr->centerOffsets();
            }
            return;
        }
        const size_t id = size_t(spr->ID);
        // The cast makes a negative ID very large, so this one comparison keeps the index in range
        // at both ends.
        const bool pressed = id < 4 && pressArray[id];
        const bool held = id < 4 && holdArray[id];
        // A confirm animation started by a hit is not replaced by the plain pressed one.
        if (pressed && spr->animation.name() != "confirm") spr->animation.play("pressed");
        if (!held) spr->animation.play("static");
        confirmOffsets(spr);
    });
}

// Looks for a recorded note by exact strum time, with no tolerance, so the chart times must equal
// the recorded ones. The first match is returned, without comparing lanes; no replay or no match
// gives a null Dynamic.
Dynamic PlayState::findByTime(double time) const
{
    if (!rep) return Dynamic();
    for (const Dynamic& entry : rep->replay.get("songNotes").elements())
        if (entry.at(0).asFloat() == time) return entry;
    return Dynamic();
}

// The same search as findByTime, giving a position instead. That position also indexes
// songJudgements, which runs parallel to songNotes. Returns -1 when nothing matches.
int PlayState::findByTimeIndex(double time) const
{
    if (!rep) return -1;
    const auto& all = rep->replay.get("songNotes").elements();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].at(0).asFloat() == time) return int(i);
    return -1;
}

// Counts the player's notes that can be hit now, except that a single one is reported as 2: no
// notes give 0, one gives 2, three give 3. The argument is not used.
int PlayState::getKeyPresses(Note*)
{
    std::vector<Note*> possibleNotes;
    notes->forEachAlive([&](Note* n) {
        if (n->canBeHit && n->mustPress && !n->tooLate) {
            possibleNotes.push_back(n);
            std::stable_sort(possibleNotes.begin(), possibleNotes.end(),
                             [](const Note* a, const Note* b) { return int(a->strumTime - b->strumTime) < 0; });
        }
    });
    return possibleNotes.size() == 1 ? 2 : int(possibleNotes.size());
}

// Times the note against the current song position, not a press moment. The rating set here is
// provisional: if the lane is active, goodNoteHit works it out again.
void PlayState::noteCheck(const std::vector<bool>& controlArray, Note* note)
{
    const double noteDiff = Conductor::songPosition - note->strumTime;
    note->rating = Ratings::CalculateRating(noteDiff, std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
    if (note->noteData >= 0 && size_t(note->noteData) < controlArray.size() && controlArray[size_t(note->noteData)])
        goodNoteHit(note, mashing > getKeyPresses(note));
}

// Both values are rounded to one decimal before comparing, so 0.96 and 1.04 both become 1.0 and
// count as equal. The comparison is strict, so an allowed difference of 0 matches nothing.
bool PlayState::NearlyEquals(double value1, double value2, double unimportantDifference)
{
    return std::abs(FlxMath::roundDecimal(value1, 1) - FlxMath::roundDecimal(value2, 1)) < unimportantDifference;
}

// ---------------------------------------------------------------------------------------------
// Judgement

double PlayState::hitOffset(const Note* note) const
{
    // Index 3 is the offset field written by goodNoteHit, holdSanityPiece and noteMiss. A shorter
    // or absent entry counts as an offset of 0.
    if (loadRep) {
        // A played-back hit keeps the timing it was recorded with.
        const Dynamic entry = findByTime(note->strumTime);
        return entry.size() > 3 ? entry.at(3).asFloat() : 0;
    }
    // Bot play hits on the first frame past the note, up to a frame late; like its judgement
    // and its shown timing, its accuracy and its recording count the hit as on time.
    if (PlayStateChangeables::botPlay) return 0;
    // Judged as the replay will keep it, so that playing it back gives the same figures.
    return NumberText::asWritten(judgedPosition() - note->strumTime);
}

// Settles the rating first, then scores, records and retires the note. wasGoodHit makes the
// scoring part run once per note even if several paths reach it. A null note is ignored.
void PlayState::goodNoteHit(Note* note, bool)
{
    if (!note) return;
    const double noteDiff = hitOffset(note);

    // Playback takes the recorded judgement rather than judging again. A note without one is rated
    // a miss, so it is not scored.
    if (loadRep) {
        const int index = findByTimeIndex(note->strumTime);
        const Dynamic& judgements = rep ? rep->replay.get("songJudgements") : Dynamic();
        if (index >= 0 && size_t(index) < judgements.size() && judgements.at(size_t(index)).isString()) {
            note->rating = judgements.at(size_t(index)).asString();
        } else {
            trace("No recorded judgement for the note at " + NumberText::fromFloat(note->strumTime) +
                  "; counting it as a miss");
            note->rating = "miss";
        }
    } else {
        note->rating = Ratings::CalculateRating(noteDiff);
    }

    // Leaves before wasGoodHit is set or the note is retired, so the note stays in play.
    if (note->rating == "miss") return;

    // Newest first, and sustain pieces are left out so that holding a note does not add to the
    // list.
    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), hitClock);

    if (!note->wasGoodHit) {
        // A sustain piece is worth a full hit for accuracy but brings no pop-up, score or combo.
        if (note->isSustainNote) {
            totalNotesHit += 1;
        } else {
            // Must precede the increment: a "shit" rating resets combo inside popUpScore, and this
            // hit then counts as 1. It also means the pop-up shows the combo before this hit, so 9
            // is displayed and 10 is stored.
            popUpScore(note);
            combo += 1;
        }
        if (boyfriend && note->noteData >= 0 && note->noteData < 4)
            boyfriend->playAnim("sing" + dataSuffix[size_t(note->noteData)], true);
        if (luaModchart)
            luaModchart->executeState("playerOneSing",
                                      {Dynamic(note->noteData), Dynamic(Conductor::songPosition)});
        // Field order is fixed by the readers: index 0 is searched by findByTime and index 3 is
        // read by hitOffset. A sustain piece is marked with -1 as its length. saveNotes and
        // saveJudge have to be pushed together, since one index serves both.
        if (!loadRep && note->mustPress) {
            Dynamic entry = Dynamic::array();
            entry.push(note->strumTime);
            entry.push(note->isSustainNote ? -1.0 : note->sustainLength);
            entry.push(note->noteData);
            entry.push(noteDiff);
            saveNotes.push(entry);
            saveJudge.push(note->rating);
        }
        playerConfirm(note);
        note->wasGoodHit = true;
        retireNote(note);
        updateAccuracy();
    }
}

// Applies a held sanity piece's effect and records it, without score, combo or accuracy. The piece
// is recorded before noteDoSomething retires it, and the test at the top keeps a retired piece
// from being recorded again.
void PlayState::holdSanityPiece(Note* note)
{
    if (note->isDestroyed()) return;
    if (!loadRep && note->mustPress) {
        const double offset = hitOffset(note);
        Dynamic entry = Dynamic::array();
        entry.push(note->strumTime);
        entry.push(-1.0);
        entry.push(note->noteData);
        entry.push(offset);
        saveNotes.push(entry);
        saveJudge.push(Ratings::CalculateRating(offset));
    }
    noteDoSomething(note);
}

// Restarts the confirm animation on the strum whose ID matches the note's lane, even if it is
// already playing.
void PlayState::playerConfirm(Note* note)
{
    if (!playerStrums) return;
    playerStrums->forEach([note](FlxSprite* spr) {
        if (spr->ID == std::abs(note->noteData)) spr->animation.play("confirm", true);
    });
}

// Expects the note's rating to be set already. It applies score, health and accuracy for that
// rating, then builds the rating picture, timing text, combo picture and digits.
void PlayState::popUpScore(Note* daNote)
{
    const double noteDiff = hitOffset(daNote);
    const double wife = EtternaFunctions::wife3(-noteDiff, Conductor::timeScale);
    if (vocals) vocals->setVolume(1);

    // Not added to the state: its x position serves as the anchor for the rating picture, and it
    // is destroyed when the combo picture's tween ends.
    auto* coolText = new FlxText(0, 0, 0, std::to_string(combo), 32);
    coolText->screenCenter();
    coolText->x = FlxG::width * 0.55;
    coolText->y -= 350;
    coolText->cameras = {camHUD};
    looseObjects.emplace_back(coolText);

    const std::string daRating = daNote->rating;
    const bool glassmere = lower(curSong) == songs::glassmereLower;
    const bool mode1 = saved("accuracyMod").asInt() == 1;
    // With accuracyMod at 1 the timing-based value feeds accuracy. In any other mode the branches
    // below add a fixed weight instead: -1, 0.5, 0.75 or 1. Doing both would count the hit twice.
    if (mode1) totalNotesHit += wife;
    int score = 350;
    // Although it reached goodNoteHit, this rating breaks the combo and counts as a miss, and the
    // note's special effect is not applied.
    if (daRating == "shit") {
        score = -300;
        combo = 0;
        misses++;
        health -= 0.06;
        ss = false;
        shits++;
        if (!mode1) totalNotesHit -= 1;
    } else if (daRating == "bad") {
        score = 0;
        health -= 0.03;
        ss = false;
        bads++;
        if (!mode1) totalNotesHit += 0.50;
        noteDoSomething(daNote);
    } else if (daRating == "good") {
        score = 200;
        ss = false;
        goods++;
        // Healing stops at maxhealth, which is not constant: sanity and nightmare notes move it.
        if (health < maxhealth) health += glassmere ? 0.01 : 0.02;
        else health = maxhealth;
        if (!mode1) totalNotesHit += 0.75;
        noteDoSomething(daNote);
    } else if (daRating == "sick") {
        if (health < maxhealth) health += glassmere ? 0.02 : 0.05;
        else health = maxhealth;
        if (!mode1) totalNotesHit += 1;
        sicks++;
        noteDoSomething(daNote);
    }

    // Two totals are kept side by side: songScore from the rating's fixed points, songScoreDef
    // converted from the timing itself.
    songScore += int(roundHalfUp(score));
    songScoreDef += int(roundHalfUp(ConvertScore::convertScore(noteDiff)));

    const std::string lang = languageFolder();
    const bool school = startsWith(curStage, "school");
    const std::string prefix = school ? "weeb/pixelUI/" : "";
    const std::string suffix = school ? "-pixel" : "";
    // For a bot hit outside a replay, the rating and timing text are still built and animated but
    // kept off the state, so the code below needs no separate path.
    const bool hidden = PlayStateChangeables::botPlay && !loadRep;

    auto* rating = new FlxSprite();
    rating->loadGraphic(Paths::image(prefix + "language/" + lang + daRating + suffix));
    rating->screenCenter();
    rating->y -= 50;
    rating->x = coolText->x - 125;
    if (saved("changedHit").asBool()) {
        rating->x = saved("changedHitX").asFloat();
        rating->y = saved("changedHitY").asFloat();
    }
    // Thrown upward with a slight random drift and then pulled back down, as y grows downward.
    rating->acceleration.y = 550;
    rating->velocity.y -= FlxG::random.int_(140, 175);
    rating->velocity.x -= FlxG::random.int_(0, 10);

    double msTiming = HelperFunctions::truncateFloat(noteDiff, 3);
    if (PlayStateChangeables::botPlay && !loadRep) msTiming = 0;
    if (loadRep) {
        const Dynamic entry = findByTime(daNote->strumTime);
        msTiming = HelperFunctions::truncateFloat(entry.at(3).asFloat(), 3);
    }

    // One timing text exists at a time, so the previous one goes before the new one is made, and
    // timeShown restarts with it.
    if (currentTimingShown) retireObject(currentTimingShown);
    currentTimingShown = new FlxText(0, 0, 0, "0ms");
    timeShown = 0;
    if (daRating == "sick") currentTimingShown->setColor(0x00FFFF);
    else if (daRating == "good") currentTimingShown->setColor(0x008000);
    else currentTimingShown->setColor(0xFF0000);
    currentTimingShown->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 1);
    currentTimingShown->setText(NumberText::fromFloat(msTiming) + "ms");
    currentTimingShown->setSize(20);

    if (msTiming >= 0.03 && offsetTesting) {
        if (hits.size() > 6) {
            hits.erase(hits.begin(), hits.begin() + 3);
            hits.erase(hits.end() - 3, hits.end());
        } else {
            hits.clear();
        }
        hits.push_back(msTiming);
        double total = 0;
        for (double h : hits) total += h;
        offsetTest = HelperFunctions::truncateFloat(total / double(hits.size()), 2);
    }

    currentTimingShown->alpha = 1;
    if (!hidden) add(currentTimingShown);
    else looseObjects.emplace_back(currentTimingShown);

    auto* comboSpr = new FlxSprite();
    comboSpr->loadGraphic(Paths::image(prefix + "language/" + lang + "combo" + suffix));
    comboSpr->screenCenter();
    comboSpr->x = rating->x;
    comboSpr->y = rating->y + 100;
    comboSpr->acceleration.y = 600;
    comboSpr->velocity.y -= 150;
    looseObjects.emplace_back(comboSpr);

    currentTimingShown->screenCenter();
    currentTimingShown->x = comboSpr->x + 100;
    currentTimingShown->y = rating->y + 100;
    currentTimingShown->acceleration.y = 600;
    currentTimingShown->velocity.y -= 150;
    // The combo picture's drift is drawn first and then passed to the timing text, which keeps the
    // two moving together.
    comboSpr->velocity.x += FlxG::random.int_(1, 10);
    currentTimingShown->velocity.x += comboSpr->velocity.x;

    if (!hidden) add(rating);
    else looseObjects.emplace_back(rating);

    const bool aa = saved("antialiasing").asBool();
    if (school) {
        // Scaling has to come before updateHitbox below, which takes the hitbox from the scaled
        // size.
        rating->setGraphicSize(int(rating->width * daPixelZoom * 0.7));
        comboSpr->setGraphicSize(int(comboSpr->width * daPixelZoom * 0.7));
    } else {
        rating->setGraphicSize(int(rating->width * 0.7));
        rating->antialiasing = aa;
        comboSpr->setGraphicSize(int(comboSpr->width * 0.7));
        comboSpr->antialiasing = aa;
    }
    currentTimingShown->updateHitbox();
    comboSpr->updateHitbox();
    rating->updateHitbox();
    currentTimingShown->cameras = {camHUD};
    comboSpr->cameras = {camHUD};
    rating->cameras = {camHUD};

    highestCombo = std::max(highestCombo, combo);
    // Padded to at least three digits: 7 becomes 007, while 1234 keeps all four.
    std::string digits = std::to_string(combo);
    while (digits.size() < 3) digits = "0" + digits;
    for (size_t d = 0; d < digits.size(); ++d) {
        auto* numScore = new FlxSprite();
        numScore->loadGraphic(Paths::image(prefix + "num" + std::string(1, digits[d]) + suffix));
        numScore->screenCenter();
        // Digits stand 43 apart, beginning 50 left of the rating: offsets -50, -7 and 36 for three
        // of them.
        numScore->x = rating->x + 43.0 * double(d) - 50;
        numScore->y = rating->y + 100;
        numScore->cameras = {camHUD};
        if (school) {
            numScore->setGraphicSize(int(numScore->width * daPixelZoom));
        } else {
            numScore->antialiasing = aa;
            numScore->setGraphicSize(int(numScore->width * 0.5));
        }
        numScore->updateHitbox();
        numScore->acceleration.y = FlxG::random.int_(200, 300);
        numScore->velocity.y -= FlxG::random.int_(140, 160);
        numScore->velocity.x = FlxG::random.float_(-5, 5);
        if (curStage == "ES2" || curSong == songs::tovelline) numScore->alpha = 0;
        add(numScore);
        // The digits begin to fade after twice the delay of the rating: a crochet of 500 gives 1
        // second here and 0.5 for the rating.
        FlxTween::tween(numScore, {{"alpha", 0}}, 0.2,
                        {.startDelay = Conductor::crochet * 0.002,
                         .onComplete = [this, numScore](FlxTween&) { retireObject(numScore); }});
    }
    coolText->setText(digits);

    // The tweens below can outlast the state, so their callbacks hold it weakly and check it
    // before use.
    FlxWeak<PlayState> self(this);
    FlxTween::tween(rating, {{"alpha", 0}}, 0.2,
                    {.startDelay = Conductor::crochet * 0.001, .onUpdate = [self](FlxTween&) {
                         auto* s = self.get();
                         if (!s || !s->currentTimingShown) return;
                         // The timing text has no tween of its own; it fades a little on each
                         // update of the rating's tween, and timeShown counts those updates.
                         s->currentTimingShown->alpha -= 0.02;
                         s->timeShown++;
                     }});
    FlxTween::tween(comboSpr, {{"alpha", 0}}, 0.2,
                    {.startDelay = Conductor::crochet * 0.001,
                     .onComplete = [self, coolText, comboSpr, rating](FlxTween&) {
                         // These two are destroyed without the state's help, so it is done before
                         // the check that the state still exists.
                         coolText->destroy();
                         comboSpr->destroy();
                         auto* s = self.get();
                         if (!s) return;
                         // timeShown restarts with every new text, so an older pop-up that ends
                         // soon after a fresh hit does not remove the newer text.
                         if (s->currentTimingShown && s->timeShown >= 20) {
                             s->retireObject(s->currentTimingShown);
                             s->currentTimingShown = nullptr;
                         }
                         s->retireObject(rating);
                     }});
    curSection += 1;
}

// Serves both a note that went by and a press that hit nothing; in the second case daNote is null
// and must be tested before each use.
void PlayState::noteMiss(int direction, Note* daNote)
{
    // While boyfriend is stunned, missed normal notes cost nothing. Other note types and empty
    // presses still count.
    if (boyfriend && boyfriend->stunned && daNote && daNote->noteType == "normal") return;
    // A press that hit nothing has no note, and so no type.
    if (daNote && daNote->noteType == "sanity") {
        // A missed sanity note lowers the health ceiling rather than health itself.
        if (curStage == "ES2" || lower(curSong) == songs::glassmereLower) {
            trace("changing how sanity notes work");
            maxhealth -= maxHPtoChange;
        } else {
            maxhealth -= 0.012;
        }
    }
    // Has to be tested before the combo is cleared on the next line.
    if (combo > 5 && gf && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    misses++;

    if (!loadRep) {
        Dynamic entry = Dynamic::array();
        // Same four fields as a hit. An empty press has no strum time and uses the judged position
        // instead. The last field is the whole hit window in milliseconds, so 10 safe frames are
        // stored as 166.
        entry.push(daNote ? daNote->strumTime : judgedPosition());
        entry.push(0);
        entry.push(direction);
        const double sf = rep ? rep->replay.get("sf").asFloat() : Conductor::safeFrames;
        entry.push(int(std::floor(sf / 60 * 1000)));
        saveNotes.push(entry);
        saveJudge.push("miss");
    }

    if (saved("accuracyMod").asInt() == 1) totalNotesHit -= 1;
    // A missed sustain piece costs no points; a missed tap or an empty press costs 10.
    if (!daNote || !daNote->isSustainNote) songScore -= 10;
    if (saved("missSounds").asBool())
        FlxG::sound.play(Paths::soundRandom("missnote", 1, 3), FlxG::random.float_(0.1, 0.2));
    if (boyfriend && direction >= 0 && direction < 4)
        boyfriend->playAnim("sing" + dataSuffix[size_t(direction)] + "miss", true);
    if (luaModchart)
        luaModchart->executeState("playerOneMiss", {Dynamic(direction), Dynamic(Conductor::songPosition)});
    updateAccuracy();
}

// Applies a note's special effect and retires it, whatever its type. Retiring is what turns a
// second call for the same note into a no-op.
void PlayState::noteDoSomething(Note* daNote)
{
    // Several paths of one hit may pass the same note; its effect applies once.
    if (!daNote || daNote->isDestroyed()) return;
    if (daNote->noteType == "sanity") {
        // On this stage a hit gives back what a miss there takes away, plus 0.003.
        if (curStage == "ES2") {
            if (maxhealth >= 2) maxhealth = 2;
            else maxhealth += maxHPtoChange + 0.003;
        } else {
            // A tap raises the ceiling by 0.05 and a sustain piece by 0.01, with 2 as the upper
            // limit.
            maxhealth += daNote->isSustainNote ? 0.01 : 0.05;
            if (maxhealth >= 2) maxhealth = 2;
        }
    } else if (daNote->noteType == "nightmare") {
        trace("u ded");
        maxhealth = 0;
    }
    retireNote(daNote);
}

// Call once per judged hit or miss, since every call adds one to the number played. A miss
// therefore lowers accuracy even when nothing is subtracted: 1.75 earned over 2 played is 87.5,
// and over 3 it is about 58.3. Raising the count first also avoids dividing by zero, and negative
// totals are shown as 0.
void PlayState::updateAccuracy()
{
    totalPlayed += 1;
    accuracy = std::max(0.0, totalNotesHit / totalPlayed * 100);
    accuracyDefault = std::max(0.0, totalNotesHitDefault / totalPlayed * 100);
}
