// Building the song (notes from the chart, the per-song offset file), the receptors, the
// countdown, the song start and its clock, and the sub-state and beat hand-offs.

#include "play/PlayState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/Conductor.h"
#include "app/Discord.h"
#include "app/Paths.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "charts/smTools/SMFile.h"
#include "play/Note.h"
#include "play/PlayStateHelpers.h"
#include "script/ModchartState.h"
#include "script/ScriptSandbox.h"
#include "stage/Boyfriend.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "audio/FlxSound.h"
#include "audio/SoundData.h"
#include "core/FlxGame.h"
#include "core/FlxTimer.h"
#include "tween/FlxTweenManager.h"
#include "util/FileSystem.h"

using namespace playstate;

namespace {

// The length of the music the song will play, when it can be known before the song starts (the
// instrumental is read through the asset cache, which the song start then plays from); 0 when
// not.
double musicLengthMs(const std::string& song)
{
    if (PlayState::isSM && !PlayState::isStoryMode) return 0;  // read only when the song starts
    const std::string inst = Paths::inst(song);
    if (!Assets::exists(inst, AssetType::Sound)) return 0;
    const std::shared_ptr<SoundData> data = Assets::getSound(inst);
    return data ? data->lengthMs() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Song build

void PlayState::generateSong(const std::string&)
{
    Conductor::changeBPM(SONG.get("bpm").asFloat());
    curSong = SONG.get("song").asString();
    const std::string id = songId(curSong);

    vocals = new FlxSound();
    if (SONG.get("needsVoices").asBool() && !isSM) vocals->loadEmbedded(Paths::voices(curSong));
    trace("loaded vocals");
    FlxG::sound.list.add(vocals);

    notes = add(new FlxTypedGroup<Note>());

    // Offset file: its name carries the song's extra offset in milliseconds.
    const std::string folder = (isSM && !isStoryMode) ? pathToSm + "/" : "assets/data/" + id + "/";
    bool found = false;
    try {
        if (FileSystem::isDirectory(folder)) {
            for (const std::string& entry : FileSystem::readDirectory(folder)) {
                if (FileSystem::isDirectory(folder + entry) || !endsWith(entry, ".offset")) continue;
                const std::optional<double> value = offsetFromFileName(entry);
                if (!value) trace("Offset file name is not a number, using 0: " + folder + entry);
                songOffset = value.value_or(0);
                trace("Found offset file: " + folder + entry);
                found = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        trace(std::string("Could not list the offset folder: ") + e.what());
    }
    if (!found) {
        // A song without its own file starts from no offset, not the last song's.
        songOffset = 0;
        trace("Offset file not found. Creating one @: " + folder);
        try {
            std::filesystem::create_directories(folder);
            FileSystem::createEmptyFile(folder + NumberText::fromFloat(songOffset) + ".offset");
        } catch (const std::exception& e) {
            trace(std::string("Could not create the offset file: ") + e.what());
        }
    }

    // A chart is outside input: what it can make the set-up build is bounded. Nothing that starts
    // well after the music has ended can be played, and a chart builds at most
    // maxBuiltNotes notes and hold pieces (all that bounds a song whose music is not known yet).
    const double musicEnd = musicLengthMs(curSong);
    const double lastPlayable = musicEnd > 0 ? musicEnd + lateNoteMargin : INFINITY;
    size_t droppedNotes = 0;
    double droppedPieces = 0;

    const double savedOffset = saved("offset").asFloat();
    const Dynamic& sections = SONG.get("notes");
    for (size_t si = 0; si < sections.size(); ++si) {
        if (sectionStart && int(si) < sectionStartPoint) continue;
        const Dynamic& section = sections.at(si);
        const bool mustHit = section.get("mustHitSection").asBool();
        for (const Dynamic& entry : section.get("sectionNotes").elements()) {
            const double daStrumTime =
                std::max(0.0, roundHalfUp(entry.at(0).asFloat()) + savedOffset + songOffset);
            if (!(daStrumTime <= lastPlayable) || unspawnNotes.size() >= maxBuiltNotes) {
                ++droppedNotes;
                continue;
            }
            const double rawLane = entry.at(1).asFloat();
            const int daNoteData = std::isfinite(rawLane) ? int(std::fmod(rawLane, 4)) : 0;
            const bool gottaHitNote = rawLane > 3 ? !mustHit : mustHit;
            Note* oldNote = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
            std::optional<std::string> type = std::string("normal");
            if (entry.size() > 3) type = NumberText::fromDynamic(entry.at(3));
            if (entry.size() > 3 && entry.at(3).isString()) type = entry.at(3).asString();

            auto* swagNote = new Note(daStrumTime, daNoteData, oldNote, false, false, type);
            if (PlayStateChangeables::Optimize && !gottaHitNote) {
                swagNote->destroy();
                delete swagNote;
                continue;
            }
            swagNote->sustainLength = entry.at(2).asFloat();
            if (entry.size() > 3) swagNote->noteType = *type;
            swagNote->scrollFactor = {0, 0};
            unspawnNotes.push_back(swagNote);

            const double susLength = swagNote->sustainLength / Conductor::stepCrochet;
            if (susLength > 0) swagNote->isParent = true;
            const double wanted = susLength > 0 ? std::floor(susLength) : 0;  // also for NaN
            double pieces = std::min(wanted, double(maxBuiltNotes - unspawnNotes.size()));
            if (Conductor::stepCrochet > 0)
                pieces = std::min(pieces, std::max(0.0, std::floor((lastPlayable - daStrumTime) / Conductor::stepCrochet)));
            droppedPieces += wanted - pieces;
            for (int k = 0; k < int(pieces); ++k) {
                Note* last = unspawnNotes.back();
                auto* sustainNote = new Note(daStrumTime + Conductor::stepCrochet * (k + 1), daNoteData, last, true,
                                             false, type);
                sustainNote->scrollFactor = {0, 0};
                unspawnNotes.push_back(sustainNote);
                sustainNote->mustPress = gottaHitNote;
                if (gottaHitNote) sustainNote->x += FlxG::width / 2.0;
                sustainNote->parent = swagNote;
                swagNote->children.push_back(sustainNote);
                sustainNote->spotInLine = k;
            }
            swagNote->mustPress = gottaHitNote;
            if (gottaHitNote) swagNote->x += FlxG::width / 2.0;
        }
    }
    if (droppedNotes > 0 || droppedPieces > 0) {
        std::string limits = "at most " + std::to_string(maxBuiltNotes) + " in all";
        if (musicEnd > 0) limits = "none after " + NumberText::fromFloat(lastPlayable) + " ms, " + limits;
        trace("The chart asks for notes that cannot be played; left out " + std::to_string(droppedNotes) +
              " notes and " + NumberText::fromFloat(droppedPieces) + " hold pieces (" + limits + ")");
    }

    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const Note* a, const Note* b) { return sortByShit(a, b) < 0; });
    generatedMusic = true;
}

int PlayState::sortByShit(const Note* a, const Note* b)
{
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Receptors and countdown

void PlayState::generateStaticArrows(int player)
{
    const std::string title = SONG.get("song").asString();
    for (int i = 0; i < 4; ++i) {
        auto* babyArrow = new FlxSprite(0, strumLine->y);
        if (PlayStateChangeables::Optimize && player == 0) {
            delete babyArrow;
            continue;
        }
        std::string style = SONG.get("noteStyle").isNull() ? (storyWeek == 6 ? "pixel" : "normal")
                                                           : SONG.get("noteStyle").asString();
        if (style == "pixel") {
            babyArrow->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels", "week6"), true, 17, 17);
            babyArrow->animation.add("green", {6});
            babyArrow->animation.add("red", {7});
            babyArrow->animation.add("blue", {5});
            babyArrow->animation.add("purplel", {4});
            babyArrow->setGraphicSize(int(babyArrow->width * daPixelZoom));
            babyArrow->updateHitbox();
            babyArrow->antialiasing = false;
            babyArrow->x += Note::swagWidth * i;
            babyArrow->animation.add("static", {i});
            babyArrow->animation.add("pressed", {4 + i, 8 + i}, 12, false);
            babyArrow->animation.add("confirm", {12 + i, 16 + i}, 24, false);
        } else {
            babyArrow->setFrames(Paths::getSparrowAtlas("NOTE_assets"));
            for (int j = 0; j < 4; ++j)
                babyArrow->animation.addByPrefix(dataColor[size_t(j)], "arrow" + dataSuffix[size_t(j)]);
            const std::string lowerDir = lower(dataSuffix[size_t(i)]);
            babyArrow->animation.addByPrefix("static", "arrow" + dataSuffix[size_t(i)]);
            babyArrow->animation.addByPrefix("pressed", lowerDir + " press", 24, false);
            babyArrow->animation.addByPrefix("confirm", lowerDir + " confirm", 24, false);
            babyArrow->x += Note::swagWidth * i;
            babyArrow->antialiasing = saved("antialiasing").asBool();
            babyArrow->setGraphicSize(int(babyArrow->width * 0.7));
        }
        babyArrow->updateHitbox();
        babyArrow->scrollFactor = {0, 0};
        babyArrow->y -= 10;
        babyArrow->alpha = 0;
        if (title != songs::tovelline && title != songs::personaThird)
            FlxTween::tween(babyArrow, {{"y", babyArrow->y + 10}, {"alpha", 1}}, 1,
                            {.ease = FlxEase::circOut, .startDelay = 0.5 + 0.2 * i});
        babyArrow->ID = i;
        if (player == 0) cpuStrums->add(babyArrow);
        else playerStrums->add(babyArrow);
        babyArrow->animation.play("static");
        babyArrow->x += 50;
        babyArrow->x += (FlxG::width / 2.0) * player;
        if (PlayStateChangeables::Optimize) babyArrow->x -= 275;
        cpuStrums->forEach([](FlxSprite* spr) { spr->centerOffsets(); });
        strumLineNotes->add(babyArrow);
    }
}

void PlayState::startCutscene(FlxBasic* box)
{
    inCutscene = true;
    camHUD->visible = false;
    if (!box) {
        // No dialogue box could be made: go on as if it had closed at once.
        trace("No dialogue box; starting the countdown");
        startCountdown();
        return;
    }
    for (auto& held : looseObjects)
        if (held.get() == box) held.release();
    std::erase_if(looseObjects, [](const std::unique_ptr<FlxBasic>& p) { return !p; });
    add(box);
}

void PlayState::startCountdown()
{
    inCutscene = false;
    camHUD->visible = true;

    generateStaticArrows(0);
    generateStaticArrows(1);

    if (executeModchart) {
        luaModchart = ModchartState::createModchartState();
        if (luaModchart) {
            ScriptSandbox::SetUp setUp;  // "start" sets the song up
            luaModchart->executeState("start", {Dynamic(songId(curSong))});
        }
    }

    talking = false;
    startedCountdown = true;
    Conductor::songPosition = -Conductor::crochet * 5;

    auto counter = std::make_shared<int>(0);
    startTimer = FlxTimer::create();
    startTimer->setOwner(this);
    startTimer->start(
        Conductor::crochet / 1000,
        [this, counter](FlxTimer&) {
            countdownTick(*counter);
            ++*counter;
        },
        5);
}

void PlayState::countdownTick(int swagCounter)
{
    if (dad) dad->dance();
    if (gf) gf->dance();
    if (boyfriend) boyfriend->playAnim("idle");

    std::vector<std::string> images = {"ready", "set", "go"};
    std::string soundSuffix;
    const std::string folder = languageFolder();
    if (curStage == "school" || curStage == "schoolEvil") {
        trace(curStage + " - " + curStage);
        images = {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel", "weeb/pixelUI/date-pixel"};
        soundSuffix = "-pixel";
    }
    const auto& quiet = quietCountdownSongs();
    if (std::find(quiet.begin(), quiet.end(), lower(curSong)) != quiet.end()) return;

    static const char* sounds[] = {"intro3", "intro2", "intro1", "introGo"};
    if (swagCounter < 0 || swagCounter > 3) return;
    FlxG::sound.play(Paths::sound(sounds[swagCounter] + soundSuffix), 0.6);
    if (swagCounter == 0) return;

    auto* spr = new FlxSprite();
    spr->loadGraphic(Paths::getPath("images/language/" + folder + images[size_t(swagCounter - 1)] + ".png",
                                    AssetType::Image));
    spr->scrollFactor = {0, 0};
    spr->updateHitbox();
    if (startsWith(curStage, "school")) spr->setGraphicSize(int(spr->width * daPixelZoom));
    spr->screenCenter();
    add(spr);
    spr->y += 100;
    FlxTween::tween(spr, {{"y", spr->y}, {"alpha", 0}}, Conductor::crochet / 1000,
                    {.ease = FlxEase::cubeInOut, .onComplete = [this, spr](FlxTween&) { retireObject(spr); }});
}

// ---------------------------------------------------------------------------------------------
// Song start, clock and sub-states

void PlayState::startSong()
{
    startingSong = false;
    songStarted = true;
    previousFrameTime = int(hitClock);

    const std::string instPath = Paths::inst(curSong);
    if (isSM && !isStoryMode && sm && sm->header) {
        // The music is named by the file, so it must stay inside the song's folder.
        const std::optional<std::string> file = FileSystem::pathInside(pathToSm, sm->header->MUSIC);
        std::shared_ptr<const SoundData> data;
        if (!file) {
            trace("The song's music \"" + sm->header->MUSIC + "\" is not a file of its folder " + pathToSm +
                  "; playing on without it");
        } else {
            trace("Loading " + *file);
            try {
                data = SoundData::fromBytes(FileSystem::readBytes(*file));
            } catch (const std::exception& e) {
                trace(std::string("Could not read the song's music, playing on without it: ") + e.what());
            }
        }
        FlxG::sound.playMusic(data, 1, false);
    } else {
        FlxG::sound.playMusic(instPath, 1, false);
    }
    // Started even when already paused, so that the song can end; closing the pause resumes it.
    if (paused && FlxG::sound.music) FlxG::sound.music->pause();

    FlxWeak<PlayState> self(this);
    if (FlxG::sound.music)
        FlxG::sound.music->onComplete = [self] {
            if (auto* s = self.get()) s->endSong();
        };
    vocals->play();

    if (sectionStart && FlxG::sound.music) {
        FlxG::sound.music->setTime(sectionStartTime);
        Conductor::songPosition = sectionStartTime;
        vocals->setTime(sectionStartTime);
    }
    anchorSongClock();
    awaitMusic();

    FlxTimer::wait(0.3, [self](FlxTimer&) {
        if (auto* s = self.get())
            if (!s->paused) s->resyncVocals();
    })->setOwner(this);

    songLength = FlxG::sound.music ? FlxG::sound.music->length() : 0;

    if (saved("songPosition").asBool()) rebuildSongPositionBar();

    const std::string title = SONG.get("song").asString();
    allowedToHeadbang = title == songs::solvenne || title == songs::tavvo;

    if (useVideo && GlobalVideo::get()) GlobalVideo::get()->resume();

    sendPresence(detailsText + " ", "\n");
}

void PlayState::resyncVocals()
{
    // After the end the music stays where it finished: playing it again would start it over.
    if (endingSong) return;
    vocals->pause();
    if (FlxSound* music = FlxG::sound.music) {
        const bool wasPlaying = music->playing();
        music->play();
        const double musicMs = musicTime();
        // The clock follows the music by itself (advanceSongClock), so it is set back only past
        // the net: a resync on schedule never steps it backwards. Both are read for this frame's
        // moment, which the position stands for from here on.
        const double clockMs = songPositionNow();
        if (frameTimeRules || musicMs > clockMs || clockMs - musicMs > kResyncMs) Conductor::songPosition = musicMs;
        else Conductor::songPosition = clockMs;
        if (!wasPlaying) awaitMusic();
        vocals->setTime(musicMs);
    } else {
        vocals->setTime(Conductor::songPosition);
    }
    anchorSongClock();
    vocals->play();
    sendPresence(detailsText + " ", "\n");
}

void PlayState::awaitMusic()
{
    if (!FlxG::sound.music) return;
    waitingForMusic = true;
    musicStartMs = FlxG::sound.music->time();
}

void PlayState::anchorSongClock()
{
    const double now = FlxG::game ? FlxG::game->frameStartTime() : -1;
    if (now != songClockAnchor) songClockAnchorBefore = songClockAnchor;
    songClockAnchor = now;
}

// Each frame the clock advances by the frame time at the music's rate and is pulled a little
// toward the music's time (the mixer's, from the samples the card has played): frame times keep
// it smooth, the music keeps it right. The frame time is counted from the moment the position
// stands for, so a resync earlier in this frame is not advanced twice. The clock never steps
// backwards; a music that was just started sounds at its next buffer, and until then the clock
// waits for it.
void PlayState::advanceSongClock(double elapsed)
{
    FlxSound* music = FlxG::sound.music;
    if (frameTimeRules || !music || !music->playing()) {
        Conductor::songPosition += elapsed * 1000;
        songClockRate = 1;
        return;
    }
    const double now = FlxG::game ? FlxG::game->frameStartTime() : -1;
    const double musicMs = musicTime();
    if (waitingForMusic) {
        if (musicMs == musicStartMs) return;
        waitingForMusic = false;
        Conductor::songPosition = std::max(Conductor::songPosition, musicMs);
        return;
    }
    const double passed = songClockAnchor >= 0 && now >= songClockAnchor ? now - songClockAnchor : elapsed;
    songClockRate = FlxG::sound.mixer().clockRate();
    const double predicted = Conductor::songPosition + passed * 1000 * songClockRate;
    const double pull = 1 - std::exp(-passed / kClockSlewSeconds);
    Conductor::songPosition = std::max(Conductor::songPosition, predicted + (musicMs - predicted) * pull);
}

double PlayState::songPositionAt(double seconds) const
{
    if (frameTimeRules || seconds < 0 || songClockAnchor < 0) return Conductor::songPosition;
    // An event came during the last frame, however long it was (a key before this frame's clock
    // step, a pad button after it), or was stamped a little before it was read; a time outside
    // that is not trusted.
    const double now = FlxG::game ? FlxG::game->frameStartTime() : songClockAnchor;
    const double frameBegan =
        songClockAnchor < now || songClockAnchorBefore < 0 ? songClockAnchor : songClockAnchorBefore;
    const double at = std::clamp(seconds, frameBegan - FlxG::maxElapsed, std::max(now, songClockAnchor));
    return Conductor::songPosition + (at - songClockAnchor) * 1000 * songClockRate;
}

double PlayState::songPositionNow() const
{
    if (waitingForMusic || songClockAnchor < 0 || !FlxG::game) return Conductor::songPosition;
    return Conductor::songPosition + (FlxG::game->frameStartTime() - songClockAnchor) * 1000 * songClockRate;
}

double PlayState::musicTime() const
{
    FlxSound* music = FlxG::sound.music;
    if (!music) return 0;
    return FlxG::game ? music->timeAt(FlxG::game->frameStartTime()) : music->time();
}

double PlayState::judgedPosition() const
{
    return pressPosition.value_or(Conductor::songPosition);
}

void PlayState::sendPresence(const std::string& detailsPrefix, const std::string& statePrefix) const
{
    DiscordClient::changePresence(detailsPrefix + SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  statePrefix + "Acc: " + truncated2(accuracy) + "% | Score: " +
                                      std::to_string(songScore) + " | Misses: " + std::to_string(misses),
                                  iconRPC);
}

void PlayState::openSubState(FlxSubState* s)
{
    if (paused) {
        if (FlxG::sound.music) {
            FlxG::sound.music->pause();
            if (vocals) vocals->pause();
        }
        sendPresence("PAUSED on ", "");
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(s);
}

void PlayState::closeSubState()
{
    closeSubStateEvents();
    MusicBeatState::closeSubState();
}

void PlayState::stepHit()
{
    MusicBeatState::stepHit();
    // Both at this frame's moment: the position still stands for the frame before, which at a
    // low frame rate is more than the net apart.
    if (FlxG::sound.music && songStarted && !endingSong &&
        std::abs(musicTime() - songPositionNow()) > kResyncMs) {
        ++netResyncs;
        resyncVocals();
    }
    stepHitEvents();
}

void PlayState::beatHit()
{
    MusicBeatState::beatHit();
    beatHitEvents();
}

void PlayState::addObject(FlxBasic* object)
{
    if (!object || contains(object)) return;
    // An object removed earlier is held by the state; adding it again hands it back to the list.
    for (auto& held : looseObjects)
        if (held.get() == object) held.release();
    std::erase_if(looseObjects, [](const std::unique_ptr<FlxBasic>& p) { return !p; });
    add(object);
}

void PlayState::removeObject(FlxBasic* object)
{
    // Whoever removes an object owns it; the state keeps it until it closes.
    if (!contains(object)) return;
    remove(object);
    looseObjects.emplace_back(object);
}

std::shared_ptr<FlxTween> PlayState::tweenCamIn()
{
    return FlxTween::tween(FlxG::camera, {{"zoom", 1.3}}, Conductor::stepCrochet * 4 / 1000,
                           {.ease = FlxEase::elasticInOut});
}

void PlayState::focusOut()
{
    if (paused) return;
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    if (FlxG::sound.music) FlxG::sound.music->pause();
    if (vocals) vocals->pause();
    const FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : FlxPoint();
    if (newPauseSubState) openSubState(newPauseSubState(at.x, at.y));
    else openSubState(new FlxSubState());
}

// ---------------------------------------------------------------------------------------------
// Frame loop

std::optional<double> PlayState::offsetFromFileName(std::string_view fileName)
{
    const std::string number(fileName.substr(0, fileName.find(".off")));
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
