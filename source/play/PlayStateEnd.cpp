// The end of a song: replay and score saved, the story playlist, the closing dialogue.

#include "play/PlayState.h"

#include "app/Conductor.h"
#include "app/LoadingState.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "charts/Highscore.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "menus/TitleState.h"
#include "play/PlayStateHelpers.h"
#include "screens/SongScreenLinks.h"
#include "script/ModchartState.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "core/FlxTimer.h"
#include "graphics/FlxText.h"
#include "tween/FlxTweenManager.h"

using namespace playstate;

// ---------------------------------------------------------------------------------------------
// Song end

void PlayState::endSong()
{
    // A song ends once: a music that completes again (restarted by anything after the end)
    // saves no second replay or score and opens no second screen.
    if (endingSong) return;
    endingSong = true;
    // Key listeners go before any saving, so a press that comes while the end runs or a closing
    // screen is up can no longer be judged and change the score or replay data.
    removeKeyListeners();
    if (useVideo) {
        if (GlobalVideo::get()) GlobalVideo::get()->stop();
        removeFocusListeners();
        removeObject(videoSprite);
    }
    if (isStoryMode) campaignMisses = misses;

    // A played-back replay is not saved again. Instead, the gameplay settings are put back to
    // plain values so that they don't carry over into the next song.
    if (loadRep) {
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
    } else if (rep) {
        rep->SaveReplay(saveNotes, saveJudge, replayAna);
    }

    // Only a cap above 290 is lowered: a saved 300 becomes 290, while 120 stays as it is. The
    // saved setting itself is not rewritten.
    if (saved("fpsCap").asFloat() > 290 && Main::current) Main::current->setFPSCap(290);

    // The pointer is static and outlives this state, so it must be null once the script is
    // deleted.
    if (luaModchart) {
        luaModchart->die();
        delete luaModchart;
        luaModchart = nullptr;
    }

    canPause = false;
    if (FlxG::sound.music) {
        FlxG::sound.music->setVolume(0);
        FlxG::sound.music->pause();
    }
    if (vocals) {
        vocals->setVolume(0);
        vocals->pause();
    }

    const std::string title = SONG.get("song").asString();
    // A replay played back or a bot run is not the player's score.
    if (SONG.get("validScore").asBool() && !loadRep && !saved("botplay").asBool()) {
        const std::string key = scoreKey(title);
        Highscore::saveScore(key, int(roundHalfUp(songScore)), storyDifficulty);
        Highscore::saveCombo(key, Ratings::GenerateLetterRank(accuracy), storyDifficulty);
    }

    // An offset test ends here, ahead of the story and freeplay routes, even if a story is active.
    if (offsetTesting) {
        FlxG::sound.playMusic(Paths::music("freakyMenu"));
        offsetTesting = false;
        FlxState* next = newOptionsMenu ? newOptionsMenu() : new TitleState();
        LoadingState::loadAndSwitchState(next);
        FlxG::save.data.set("offset", offsetTest);
        return;
    }

    if (isStoryMode) {
        campaignScore += int(roundHalfUp(songScore));
        // The front entry is the song just finished. With {A, B}, A is erased and B is loaded;
        // with {B}, the list empties and the week ends. The empty check matters for the credits
        // song, which starts with nothing left in the list.
        if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
        if (!storyPlaylist.empty()) {
            const std::string next = lower(scoreKey(storyPlaylist.front()));
            trace("LOADING NEXT SONG");
            skipNextTransIn = true;
            skipNextTransOut = true;
            // The follow point is taken off this state's display list before the switch, because
            // the next state inherits it and it must survive this state's destruction.
            prevCamFollow = camFollow;
            if (contains(camFollow)) remove(camFollow);
            try {
                // If loading throws, the assignment never happens: SONG keeps the finished chart
                // and the switch below still goes ahead with it.
                SONG = Song::loadFromJson(Highscore::formatSong(next, storyDifficulty), storyPlaylist.front());
            } catch (const std::exception& e) {
                trace(std::string("Could not load the next song: ") + e.what());
            }
            if (FlxG::sound.music) FlxG::sound.music->stop();
            fReturn = "play";
            endReturn();
        } else {
            sectionStart = false;
            fReturn = "story";
            if (title == songs::cindervale) {
                trace("you're going to credits instead");
                fReturn = "credits";
            }
            paused = true;
            if (FlxG::sound.music) FlxG::sound.music->stop();
            if (vocals) vocals->stop();
            // With a closing dialogue, endReturn is put off until after the fade, so the week
            // score and unlock below are handled before the screen changes.
            if (usesEndDialogue) {
                trace(fReturn);
                endCutscene(doof2);
            } else {
                endReturn();
            }
            if (SONG.get("validScore").asBool())
                Highscore::saveWeekScore(storyWeek, campaignScore, storyDifficulty);
            if (unlockNextWeek) unlockNextWeek(storyWeek);
        }
        return;
    }

    trace("WENT BACK TO FREEPLAY??");
    sectionStart = false;
    paused = true;
    if (FlxG::sound.music) FlxG::sound.music->stop();
    if (vocals) vocals->stop();
    if (saved("scoreScreen").asBool() && newResultsScreen) {
        openSubState(newResultsScreen());
        // The results screen opens over this state, so no switch happens here; the flag follows
        // one second later.
        FlxTimer::wait(1, [](FlxTimer&) { inResults = true; })->setOwner(this);
    } else {
        if (curSong == songs::murkhollow) {
            trace("wowowowowow");
            FlxG::save.data.set("beatMurkhollow", true);
        } else if (curSong == songs::thornveil) {
            trace("oh wow");
            FlxG::save.data.set("beatThornveil", true);
        }
        FlxState* menu = SongScreenLinks::newFreeplay ? SongScreenLinks::newFreeplay() : new TitleState();
        FlxG::switchState(menu);
    }
}

// Takes the route left in fReturn, which must be set beforehand; any other value does nothing. For
// "play", SONG must already hold the next chart.
void PlayState::endReturn()
{
    if (fReturn == "credits") {
        trace("loading credits hopefully");
        skipNextTransIn = true;
        skipNextTransOut = true;
        prevCamFollow = camFollow;
        if (contains(camFollow)) remove(camFollow);
        try {
            // Story mode stays on and the playlist is empty, so when this song ends, endSong picks
            // the "story" route and reaches the menu.
            SONG = Song::loadFromJson(Highscore::formatSong("tovelline", storyDifficulty), "tovelline");
        } catch (const std::exception& e) {
            trace(std::string("Could not load the credits song: ") + e.what());
        }
        if (FlxG::sound.music) FlxG::sound.music->stop();
        LoadingState::loadAndSwitchState(new PlayState());
    } else if (fReturn == "play") {
        LoadingState::loadAndSwitchState(new PlayState());
    } else if (fReturn == "story") {
        if (saved("scoreScreen").asBool() && newResultsScreen) {
            openSubState(newResultsScreen());
            FlxTimer::wait(1, [](FlxTimer&) { inResults = true; })->setOwner(this);
            return;
        }
        if (SONG.get("song").asString() == songs::tovelline) {
            trace("nice job bro");
            FlxG::save.data.set("vessaHard", true);
        }
        FlxG::sound.playMusic(Paths::music("freakyMenu"));
        // The conductor still holds the finished song's tempo, so it is set anew for the menu
        // music.
        Conductor::changeBPM(102);
        if (FlxG::sound.music) {
            if (!FlxG::sound.music->playing()) FlxG::sound.music->play();
            // An older fade is cancelled first so that it can't compete with this one, which rises
            // from 0 to 0.8 in one second.
            FlxG::sound.music->cancelFade();
            FlxG::sound.music->fadeIn(1, 0, 0.8);
        }
        FlxState* menu = SongScreenLinks::newStoryMenu ? SongScreenLinks::newStoryMenu() : new TitleState();
        FlxG::switchState(menu);
    }
}

// Fades the game to black, then shows the box. A null box is allowed and leads straight to
// endReturn after the fade.
void PlayState::endCutscene(FlxBasic* box)
{
    trace("endCutscene");
    auto* blackShit = new FlxSprite(-256, -256);
    // Double size with a -256 offset leaves a margin on every side: at a width of 1280 it spans
    // -256 to 2304. The zero scroll factor keeps it in place as the camera moves.
    blackShit->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000);
    blackShit->scrollFactor = {0, 0};
    blackShit->alpha = 0;
    inCutscene = true;
    add(blackShit);
    camHUD->visible = false;
    FlxTween::tween(blackShit, {{"alpha", 1}}, 0.5, {.ease = FlxEase::circOut});
    if (vocals) vocals->stop();
    // The state or the box may be destroyed during the half-second wait, so the timer holds weak
    // references and checks both.
    FlxWeak<PlayState> self(this);
    FlxWeak<FlxBasic> weakBox(box);
    // The delay equals the fade's length, so the box appears on full black.
    FlxTimer::wait(0.5, [self, weakBox](FlxTimer&) {
        auto* s = self.get();
        if (!s) return;
        FlxBasic* b = weakBox.get();
        if (!b) {
            // No dialogue box could be made: go on as if it had closed.
            s->endReturn();
            return;
        }
        // The display list takes over ownership of the box, so its holder must release it first;
        // otherwise it would be freed twice. Erasing the holder without releasing would destroy
        // the box before it is shown.
        for (auto& held : s->looseObjects)
            if (held.get() == b) held.release();
        std::erase_if(s->looseObjects, [](const std::unique_ptr<FlxBasic>& p) { return !p; });
        s->add(b);
    })->setOwner(this);
}
