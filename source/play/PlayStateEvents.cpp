// The play state's song events: what happens on every beat and step, when an overlay closes,
// the mascot flights and the big mascot's grab, and the moving props of the base stages.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Conductor.h"
#include "app/Discord.h"
#include "app/Paths.h"
#include "app/ReflectFields.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "play/PlayStateHelpers.h"
#include "script/ModchartState.h"
#include "stage/BackgroundDancer.h"
#include "stage/BackgroundGirls.h"
#include "stage/Boyfriend.h"
#include "stage/HealthIcon.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"
#include "tween/FlxTweenManager.h"
#include "video/WebmPlayer.h"

using namespace playstate;

namespace {

// Uniform 0..100 compared with a percentage, the draw of every chance event.
bool chance(double percent)
{
    // The comparison is strict, so chance(10) hits on roughly one call in ten and chance(0) never
    // does. Each call uses up one random draw.
    return FlxG::random.float_(0, 100) < percent;
}

// Ends a mascot: off the display list and destroyed (what may still point at it holds weak refs).
void retire(PlayState* s, FlxWeak<FlxSprite> spr)
{
    // Runs from tween callbacks, by which time the state or the sprite may already be gone; either
    // being null makes this a no-op.
    if (s && spr) s->retireObject(spr.get());
}

// Plays `anim` and runs `next` once it finishes. A sprite without that animation (missing art)
// goes on at once rather than hanging in its stage.
void playThen(FlxSprite* spr, const std::string& anim, bool force, std::function<void()> next)
{
    if (!spr->animation.exists(anim)) {
        // Drops a callback left by an earlier playThen, so a stale step cannot fire after `next`
        // has moved the sprite on.
        spr->animation.finishCallback = nullptr;
        next();
        return;
    }
    // std::function needs a copyable closure, so the step sits behind a shared pointer; every copy
    // of the callback then sees the same one-shot state.
    auto pending = std::make_shared<std::function<void()>>(std::move(next));
    spr->animation.finishCallback = [pending, anim](const std::string& name) {
        // Another animation finishing in between leaves the step waiting; an emptied step means it
        // has already run.
        if (name != anim || !*pending) return;
        // The step is moved to a local first because it may call playThen on this same sprite,
        // which replaces finishCallback and with it this closure. Nothing captured is touched
        // after run().
        auto run = std::move(*pending);
        *pending = nullptr;
        run();
    };
    // The callback is installed before the animation starts, so even a very short animation cannot
    // finish unnoticed.
    spr->animation.play(anim, force);
}

// One mascot's way across the lanes: each stage starts one tween on the sprite, the next stage
// starts when it completes, and the sprite goes once the last one is done. A flight whose state
// or sprite is gone stops.
using FlightStage = std::function<void(FlxTweenManager&, FlxSprite&, TweenCallback done)>;

// Shared by the completion callbacks of one mascot's tweens. It refers to the state and the sprite
// weakly, so a flight in progress keeps neither alive; `next` is the index of the stage to start
// next.
struct Flight
{
    FlxWeak<PlayState> state;
    FlxWeak<FlxSprite> sprite;
    std::vector<FlightStage> stages;
    size_t next = 0;
};

// Starts one stage and hands itself to it as the completion callback, whose captured pointer keeps
// the Flight alive between stages. With four stages it runs five times: `next` 0 to 3 start a
// tween, and at 4 the sprite is retired.
void advanceFlight(const std::shared_ptr<Flight>& f)
{
    PlayState* s = f->state.get();
    FlxSprite* spr = f->sprite.get();
    if (!s || !spr || !s->glorpTweens) return;
    if (f->next == f->stages.size()) {
        s->retireObject(spr);
        return;
    }
    // The index moves on before the stage runs, so a stage that completes at once already finds
    // its successor. `stages` must not change during a flight, since this reference points into
    // it.
    const FlightStage& stage = f->stages[f->next++];
    stage(*s->glorpTweens, *spr, [f](FlxTween&) { advanceFlight(f); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Beat hook

void PlayState::beatHitEvents()
{
    // Notes nearer the receptors draw on top: ascending y with downscroll, descending otherwise.
    if (generatedMusic && notes)
        notes->sort(FlxSort::byY, PlayStateChangeables::useDownscroll ? FlxSort::ASCENDING : FlxSort::DESCENDING);

    // The variable is set before the callback runs, so a script reads the same beat from the
    // global as from its argument.
    if (executeModchart && luaModchart) {
        luaModchart->setVar("curBeat", curBeat);
        luaModchart->executeState("beatHit", {Dynamic(curBeat)});
    }

    if (dad && ((curSong == SongNames::tutorial && dad->curCharacter == "gf") ||
                (curSong == SongNames::test && dad->curCharacter == "gf-brisell"))) {
        // The remainder keeps the beat's sign: negative odd beats play neither.
        if (curBeat % 2 == 1 && dad->animOffsets.count("danceLeft")) dad->playAnim("danceLeft");
        // Negative even beats do count here, since -2 % 2 is 0.
        if (curBeat % 2 == 0 && dad->animOffsets.count("danceRight")) dad->playAnim("danceRight");
    }

    const Dynamic& sections = SONG.get("notes");
    // Sections are 16 steps long, so step 35 falls in section 2. Dividing by 16.0 and flooring
    // sends step -1 to -1, where integer division would give 0 and apply the first section before
    // the song starts.
    const int sectionIndex = int(std::floor(curStep / 16.0));
    // Steps before the first section or past the last one change no tempo.
    if (sectionIndex >= 0 && size_t(sectionIndex) < sections.size()) {
        const Dynamic& section = sections.at(size_t(sectionIndex));
        if (section.get("changeBPM").asBool()) Conductor::changeBPM(section.get("bpm").asFloat());
    }

    // Comes after the possible tempo change above, so the wiggle effect is given the beat length
    // now in force.
    wiggleShit.update(Conductor::crochet);

    if (savedOn("camzoom") && FlxG::camera && camHUD) {
        // Nudges both cameras, the HUD by twice as much. Only the main camera's zoom is tested
        // against the 1.35 cap, and once it is reached the HUD stops growing too.
        auto bump = [this] {
            if (FlxG::camera->zoom < 1.35) {
                FlxG::camera->zoom += 0.015;
                camHUD->zoom += 0.03;
            }
        };
        const std::string song = lower(curSong);
        // Bumps on every beat of a song's window, both ends included, instead of every fourth.
        auto extra = [&](const std::string& title, int from, int to) {
            if (song == title && curBeat >= from && curBeat <= to && camZooming) bump();
        };
        auto regular = [&] {
            if (camZooming && curBeat % 4 == 0) bump();
        };
        // The calls add up. On a beat divisible by 4 the three regular() calls raise the main zoom
        // by up to 0.045, and a matching window adds another 0.015.
        extra(SongNames::week2Second, 112, 175);
        regular();
        // `song` is lower case, so a title containing capitals has to be lowered as well before it
        // can match.
        extra(lower(SongNames::tavvo), 127, 191);
        regular();
        extra(SongNames::freeplayExtra, 78, 144);
        regular();
    }

    for (HealthIcon* icon : {iconP1, iconP2}) {
        if (!icon) continue;
        // Each beat makes the icon 30 pixels wider than it currently is, so 150 becomes 180. The
        // hitbox is then refreshed so that width and position follow the new scale.
        icon->setGraphicSize(int(icon->width + 30));
        icon->updateHitbox();
    }

    // The max keeps a speed of 0 from becoming a modulo by zero. A speed of 2 means dancing on
    // every second beat.
    if (gf && curBeat % std::max(1, gfSpeed) == 0) gf->dance();
    // A singing pose is left to play out; the idle animation only replaces other animations.
    if (boyfriend && !startsWith(boyfriend->animation.name(), "sing") && curBeat % std::max(1, idleBeat) == 0)
        boyfriend->playAnim("idle");
    if (dad && !startsWith(dad->animation.name(), "sing")) dad->dance();

    const std::string chartSong = SONG.get("song").asString();
    if (boyfriend && dad) {
        // Within the limits this gives beats 31, 39, 47, 55, 63, 71 and 79. It runs after the idle
        // and dance calls above, so the forced animations win on these beats.
        if (curBeat % 8 == 7 && chartSong == SongNames::tutorial && dad->curCharacter == "gf" && curBeat >= 24 &&
            curBeat <= 86) {
            boyfriend->playAnim("hey", true);
            dad->playAnim("cheer", true);
        } else if (curBeat == 90 && chartSong == SongNames::tutorial) {
            boyfriend->playAnim("hey", true);
            dad->playAnim("cheer", true);
        }
    }

    if (curSong == SongNames::solvenne && boyfriend && gf) {
        static const int heyBeats[] = {8, 16, 24, 32, 64, 88, 144};
        static const int cheerBeats[] = {40, 56, 72, 96, 104, 112, 120, 128, 136};
        // The two lists share no beat. On a hey beat both characters react; on a cheer beat only
        // gf does.
        if (std::find(std::begin(heyBeats), std::end(heyBeats), curBeat) != std::end(heyBeats)) {
            boyfriend->playAnim("hey", true);
            gf->playAnim("cheer", true);
        } else if (std::find(std::begin(cheerBeats), std::end(cheerBeats), curBeat) != std::end(cheerBeats)) {
            gf->playAnim("cheer", true);
        }
    }

    if (dad && dad->curCharacter == "spooky") {
        const std::string song = lower(chartSong);
        if (song == SongNames::week2First && curBeat == 39) dad->playAnim("tessikA", true);
        if (song == SongNames::week2First && curBeat == 55) dad->playAnim("nimbetHic", true);
        if (song == SongNames::week2Second && curBeat == 216) dad->playAnim("nimbetHic", true);
    }

    const bool distractions = savedOn("distractions");
    if (curStage == "limo") {
        if (distractions) {
            if (grpLimoDancers) grpLimoDancers->forEach([](BackgroundDancer* d) { d->dance(); });
            // The draw comes before the flag test, so it is made on every beat, even while a car
            // is still on its way.
            if (chance(10) && fastCarCanDrive) fastCarDrive();
        }
    } else if (curStage == "mall") {
        if (distractions) {
            if (upperBoppers) upperBoppers->animation.play("bop", true);
            if (bottomBoppers) bottomBoppers->animation.play("bop", true);
            if (santa) santa->animation.play("idle", true);
        }
    } else if (curStage == "kessar") {
        if (distractions) {
            // Counts the beats since the last train left; it stands still while one is passing.
            if (!trainMoving) ++trainCooldown;
            // The length test keeps the draw below from getting the range 0 to -1. All lights go
            // dark first, so just one stays lit until the next change.
            if (curBeat % 4 == 0 && kessarCityLights && kessarCityLights->length() > 0) {
                kessarCityLights->forEach([](FlxSprite* light) { light->visible = false; });
                curLight = FlxG::random.int_(0, kessarCityLights->length() - 1);
                if (FlxSprite* lit = kessarCityLights->members[size_t(curLight)]) lit->visible = true;
            }
        }
        // Considered only on beats 4, 12, 20 and so on, and only after more than 8 counted beats
        // without a train.
        if (curBeat % 8 == 4 && chance(30) && !trainMoving && trainCooldown > 8 && distractions) {
            // Starting at or below zero varies the gap: from 0 it takes 9 beats to pass 8, from -4
            // it takes 13.
            trainCooldown = FlxG::random.int_(-4, 0);
            trainStart();
        }
    } else if (curStage == "school") {
        if (distractions && bgGirls) bgGirls->dance();
    }

    // The draw is made on every beat of the stage, whatever the setting.
    if (isHalloween && chance(10) && curBeat > lightningStrikeBeat + lightningOffset && distractions)
        lightningStrikeShit();
}

// ---------------------------------------------------------------------------------------------
// Overlay closing

void PlayState::closeSubStateEvents()
{
    // Overlays that closed without the game being paused have nothing to undo.
    if (!paused) return;
    // Vocals are realigned only once the song is running; during the countdown there is nothing to
    // align them with.
    if (FlxG::sound.music && !startingSong && vocals) resyncVocals();
    // A pause during the countdown froze its timer, so an unfinished one is set going again.
    if (startTimer && !startTimer->finished) startTimer->active = true;
    paused = false;

    const std::string song = SONG.get("song").asString();
    const std::string rank = Ratings::GenerateLetterRank(accuracy);
    // Once the countdown is over, or if there was none, the presence shows score, accuracy and the
    // time left. During the countdown only the title, difficulty and rank are shown.
    if (!startTimer || startTimer->finished) {
        DiscordClient::changePresence(detailsText + " " + song + " (" + storyDifficultyText + ") " + rank,
                                      "\nAcc: " + truncated2(accuracy) + "% | Score: " + std::to_string(songScore) +
                                          " | Misses: " + std::to_string(misses),
                                      iconRPC, true, songLength - Conductor::songPosition);
    } else {
        DiscordClient::changePresence(detailsText, song + " (" + storyDifficultyText + ") " + rank, iconRPC);
    }
}

// ---------------------------------------------------------------------------------------------
// Step hook

void PlayState::stepHitEvents()
{
    // As in the beat hook, the variable is updated before the callback that may read it.
    if (executeModchart && luaModchart) {
        luaModchart->setVar("curStep", curStep);
        luaModchart->executeState("stepHit", {Dynamic(curStep)});
    }

    // Overlays a stage did not create are skipped, so the step tables below need no null checks of
    // their own.
    auto fade = [](FlxSprite* spr, double to, double seconds) {
        if (spr) FlxTween::tween(spr, {{"alpha", to}}, seconds, {.ease = FlxEase::circOut});
    };
    auto cheer = [] {
        if (boyfriend) boyfriend->playAnim("hey", true);
        if (gf) gf->playAnim("cheer", true);
    };

    // The cues below compare the step for equality, so each depends on its exact step being
    // delivered.
    if (curSong == SongNames::personaThird) {
        if (curStep == 928) fade(vignette, 1, 14);
        if (curStep == 1088) fade(vignette, 0, 10);
    } else if (curSong == SongNames::everwend) {
        if (curStep == 1790) fade(olVoid, 1, 10);
        if (curStep == 1872) fade(olVoidTentacles, 1, 10);
        if (curStep == 2367) {
            fade(olVoid, 0, 1);
            fade(olVoidTentacles, 0, 1);
        }
    } else if (curSong == SongNames::cindervale) {
        if (curStep == 2688) fade(lumoSign, 1, 0.5);
        if (curStep == 2796) fade(lumoSign, 0, 0.5);
        if (curStep == 4780) cheer();
    } else if (curSong == SongNames::murkHollow) {
        switch (curStep) {
        case 5520: if (heartGroup) heartGroup->visible = false; break;
        // Health is put at half of the new maximum of 2, along with the icon change.
        case 5804:
            if (iconP2) iconP2->changeIcon("vessaKnightP2Ow");
            health = 1;
            maxhealth = 2;
            break;
        case 5808: if (heartGroup) heartGroup->visible = true; break;
        case 5936: fade(lastRemote, 1, 0.5); break;
        case 6048: fade(lastRemote, 0, 0.5); break;
        case 11056: if (iconP2) iconP2->changeIcon("thornveil"); break;
        case 11408: cheer(); break;
        default: break;
        }
    } else if (curSong == SongNames::glassmere) {
        if (curStep == 1) {
            trace("bye health");
            maxHPtoChange = 0.011;
        }
    } else if (curSong == SongNames::thornveil) {
        // A step delivered again after a rewind does not send a second grab.
        if (curStep != stepOfLast) {
            static const int grabSteps[] = {1158, 1414, 2054, 2694, 2950, 3718, 3974, 4486, 4742, 5062};
            if (curStep == 4 || curStep == 4228) maxHPtoChange = 0.025;
            if (curStep == 4196) maxHPtoChange = 0.012;
            // Each of these drains health to 40 percent of its value at that moment over 3
            // seconds, for example from 1.5 to 0.6.
            if (std::find(std::begin(grabSteps), std::end(grabSteps), curStep) != std::end(grabSteps))
                doGremlin(40, 3);
            // The long grab takes 21 seconds and leaves 20 percent, so 1.5 ends at 0.3.
            if (curStep == 5254) doGremlin(20, 21);
            stepOfLast = curStep;
        }
        // Outside the repeat guard, because setting these flags twice changes nothing. Step 4
        // clears all four, and later steps open the squads one after another.
        switch (curStep) {
        case 4: glorpSquad1 = glorpSquad2 = glorpSquad4 = glorpHPSquad1 = false; break;
        case 1158: glorpSquad1 = true; break;
        case 2182: glorpSquad2 = glorpHPSquad1 = true; break;
        case 5252: glorpSquad4 = true; break;
        default: break;
        }
        // Reached on every step of this song, so many sets of timers overlap. The flag and lock
        // tests in glorpSquadFired decide which of them actually send a mascot.
        startGlorpTimers();
    }

    // Read again on each step, so the remaining time passed below follows the track that is
    // currently loaded.
    if (FlxG::sound.music) songLength = FlxG::sound.music->length();
    DiscordClient::changePresence(detailsText + " " + SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "Acc: " + truncated2(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(misses),
                                  iconRPC, true, songLength - Conductor::songPosition);
}

// ---------------------------------------------------------------------------------------------
// Per-frame events of the credits song

void PlayState::creditRollEvents()
{
    if (curSong != SongNames::tovelline) return;
    // Only the roll for the chosen language is shown and moved.
    FlxSpriteGroup* roll = saved("vessaLanguage").asString() == "SPANISH" ? credGroupES : credGroup;
    // Started once: a frame loop that sees step 1 on several frames must not stack tweens.
    if (roll && curStep == 1 && !creditRollStarted) {
        creditRollStarted = true;
        roll->visible = true;
        if (glorpTweens) glorpTweens->tween(roll, {{"y", -3450}}, 228);
    }
    // May run on several frames of the same step; assigning a fixed alpha again has no further
    // effect.
    if (curStep == 1648 && !savedOn("vessaHard") && textUnlock) textUnlock->alpha = 1;
    // Set on every call while this song plays, whatever the step.
    cannotDie = true;
}

// ---------------------------------------------------------------------------------------------
// Mascots

void PlayState::startGlorpTimers()
{
    // Pointers to members let one static table serve any PlayState. `flag` says the squad is
    // enabled, `lock` that it sent a mascot recently, and `type` is the path given to
    // sendoutGlorp.
    struct Squad
    {
        bool PlayState::*flag;
        bool PlayState::*lock;
        int type;
    };
    static const Squad squads[] = {{&PlayState::glorpSquad1, &PlayState::pause1, 1},
                                   {&PlayState::glorpSquad2, &PlayState::pause2, 2},
                                   {&PlayState::glorpSquad4, &PlayState::pause4, 1},
                                   {&PlayState::glorpHPSquad1, &PlayState::pause5, 0}};
    FlxWeak<PlayState> self(this);
    for (const Squad& q : squads) {
        auto timer = FlxTimer::create();
        // Tied to the state as owner, with the weak reference in the callback as a second guard
        // against firing after the state is gone.
        timer->setOwner(this);
        timer->start(10, [self, q](FlxTimer& t) {
            if (auto* s = self.get()) s->glorpSquadFired(t, q.flag, q.lock, q.type);
        });
    }
}

// Called when one of the ten-second timers ends. It sends a mascot only if the squad is enabled
// and unlocked and the game can be paused but is not.
void PlayState::glorpSquadFired(FlxTimer& timer, bool PlayState::*squad, bool PlayState::*lock, int type)
{
    if (!(this->*squad) || this->*lock || !canPause || paused) return;
    // A delay of 0 lets sendoutGlorp draw the crossing time itself.
    sendoutGlorp(type, 0);
    // The lock holds back the other overlapping timers of this squad, which would otherwise each
    // send a mascot of their own.
    this->*lock = true;
    timer.reset(10);
    FlxWeak<PlayState> self(this);
    // Opens the squad again after ten seconds. The pointer to member is captured by value, so it
    // stays usable after this function returns.
    FlxTimer::wait(10, [self, lock](FlxTimer&) {
        if (auto* s = self.get()) s->*lock = false;
    })->setOwner(this);
}

// Builds the sprite, picks a list of stages by type and hands both to advanceFlight. Type 0 slides
// straight across the lanes and back, types 1 and 2 follow a curve, and any other type gets no
// flight. `delay` is the seconds each crossing takes.
void PlayState::sendoutGlorp(int type, double delay)
{
    // An empty colour list falls back to Blue.
    const std::string colour = FlxG::random.getObject(glorpColors, std::string("Blue"));
    auto* glorp = new FlxSprite();
    glorp->setFrames(Paths::getSparrowAtlas("vessa/colors/Glorp" + colour, "shared"));
    glorp->setGraphicSize(int(glorp->width * 0.67));
    glorp->cameras = {camHUD};
    const bool down = savedOn("downscroll");
    const double lineY = strumLine ? strumLine->y : 0;
    glorp->x = 2000;
    glorp->y = lineY + (down ? 150 : -150);
    // Zero or less means a random whole number of seconds from 2 to 10.
    if (delay <= 0) delay = FlxG::random.int_(2, 10);
    glorp->animation.addByPrefix("annoy", "Glorp0", 24, true);
    glorp->antialiasing = true;
    add(glorp);
    glorp->animation.play("annoy");

    const int a = FlxG::random.int_(600, 800);
    const int b = FlxG::random.int_(200, 400);

    std::vector<FlightStage> stages;
    if (type == 0) {
        // The straight path drops in at x 1100, crosses to 550, turns round, comes back to 1100
        // and leaves vertically. The lambdas copy their values because they run long after this
        // function has returned.
        glorp->x = 1100;
        const double exitY = lineY + (down ? 150 : -300);
        stages = {
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                m.tween(&g, {{"y", lineY - 50}}, 0.7, {.ease = FlxEase::elasticOut, .onComplete = done});
            },
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                m.tween(&g, {{"x", 550}}, delay, {.ease = FlxEase::backInOut, .onComplete = done});
            },
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                g.flipX = true;
                m.tween(&g, {{"x", 1100}}, delay, {.ease = FlxEase::backInOut, .onComplete = done});
            },
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                m.tween(&g, {{"y", exitY}}, 0.7, {.ease = FlxEase::backIn, .onComplete = done});
            },
        };
    } else if (type == 1 || type == 2) {
        glorp->y = lineY + 300;
        // The second kind bends its path the other way.
        const double cx = a, cy = type == 1 ? a : 300 - a;
        // Builds a stage that curves to toX and ends at the height it started from. Position is
        // read when the stage starts, not here, so it continues from wherever the previous tween
        // left the sprite.
        auto curveTo = [=](double toX) {
            return [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                m.quadMotion(&g, g.x, g.y, cx, cy, toX, g.y, delay, true,
                             {.ease = FlxEase::quintInOut, .onComplete = done});
            };
        };
        stages = {
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                // Enters from 2000 to x 1100, settling at a random height between 200 and 400.
                m.tween(&g, {{"x", g.x - 900}, {"y", b}}, 0.7, {.ease = FlxEase::quintInOut, .onComplete = done});
            },
            curveTo(550),
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                g.flipX = true;
                // Reuses the curve builder for the way back, after turning the sprite round.
                curveTo(1100)(m, g, std::move(done));
            },
            [=](FlxTweenManager& m, FlxSprite& g, TweenCallback done) {
                m.tween(&g, {{"x", 2000}}, 0.7, {.ease = FlxEase::quintInOut, .onComplete = done});
            },
        };
    } else {
        return;  // parked off screen
    }
    auto flight = std::make_shared<Flight>();
    flight->state = this;
    flight->sprite = glorp;
    flight->stages = std::move(stages);
    advanceFlight(flight);
}

// The big mascot rises to the health bar, grabs, then drains health to `percent` of its current
// value over `duration` seconds while moving along the bar, and leaves. Setting `interupt` breaks
// the hold early unless `persist` is true. The steps are chained through animation and tween
// callbacks.
void PlayState::doGremlin(int percent, int duration, bool persist)
{
    // Cleared so that an interruption of an earlier grab does not end this one at once.
    interupt = false;
    grabbed = true;

    auto* gremlin = new FlxSprite();
    gremlin->setFrames(Paths::getSparrowAtlas("vessa/Glorpling", "shared"));
    gremlin->setGraphicSize(int(gremlin->width * 0.76));
    gremlin->cameras = {camHUD};
    gremlin->x = (iconP2 ? iconP2->x : 0) + 200;
    const double barY = healthBarBG ? healthBarBG->y : 0;
    gremlin->y = barY + 150;
    // Both ends are included: range(12, 19) gives eight frame indices.
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    gremlin->animation.addByIndices("come", "Glorp", range(0, 11), "", 24, true);
    // Grab and release do not loop because playThen waits for them to finish; a looping animation
    // would never hand over to the next step.
    gremlin->animation.addByIndices("grab", "GlorpSucc", range(12, 19), "", 24, false);
    gremlin->animation.addByIndices("hold", "GlorpSucc", range(20, 39), "", 30, true);
    gremlin->animation.addByIndices("release", "GlorpSucc", range(40, 60), "", 30, false);
    gremlin->antialiasing = true;
    add(gremlin);

    double grabY = barY - 120, exitY = barY + 300;
    // With downscroll the sprite is flipped and comes from above the bar instead of from below, so
    // start, grab and exit heights all change together.
    if (savedOn("downscroll")) {
        gremlin->flipY = true;
        gremlin->y = barY - 300;
        grabY = barY - 90;
        exitY = barY - 500;
    }

    // Health is sampled now, before the approach and the grab animation, so changes during those
    // do not move the target. At health 1.5 and 40 percent the target is 0.6 and barMark is 30, a
    // position in percent on a scale where health 2 is 100.
    const double start = health;
    const double target = start * percent / 100.0;
    const double barMark = target * 0.5 * 100;

    FlxG::sound.play(Paths::sound("GremlinWoosh"));
    gremlin->animation.play("come");
    if (!glorpTweens) return;

    // The callbacks below can outlive the state and the sprite, so they hold weak references and
    // test them on each use.
    FlxWeak<PlayState> self(this);
    FlxWeak<FlxSprite> spr(gremlin);
    auto leave = [self, spr](double y, double seconds) {
        auto* s = self.get();
        if (!s || !spr) return;
        auto gone = [self, spr](FlxTween&) { retire(self.get(), spr); };
        s->glorpTweens->tween(spr.get(), {{"y", y}}, seconds, {.ease = FlxEase::backIn, .onComplete = gone});
    };

    // Runs once the grab animation is done. A single tween moves the sprite along the bar and also
    // serves as the clock for the drain.
    auto hold = [=] {
        auto* s = self.get();
        if (!s || !spr) return;
        spr->animation.play("hold");
        // The lower the target, the further right the sprite goes. For a bar at x 340 that is 600
        // wide, a mark of 30 gives 340 + 200 + 420 - 101 = 859. Without a bar it stays where it
        // is, and the tween only keeps time.
        const double toX = s->healthBar ? s->healthBar->x + 200 + s->healthBar->width * (100 - barMark) / 100 - 26 - 75
                                        : spr->x;
        // Shared between updates so the release starts once, although the tween keeps updating
        // after an interruption.
        auto released = std::make_shared<bool>(false);
        TweenOptions options;
        options.onUpdate = [=](FlxTween& tw) {
            auto* s = self.get();
            if (!s) return;
            // From here on an interrupted grab no longer writes health; it only plays the release
            // and leaves.
            if (s->interupt && !persist) {
                if (!*released && spr) {
                    *released = true;
                    playThen(spr.get(), "release", true, [=] { leave(exitY, 0.7); });
                }
            } else {
                // Negative elapsed time counts as zero, and a zero duration below counts as
                // complete, which avoids a division by zero.
                const double t = std::max(0.0, tw.elapsed());
                const double progress = tw.duration > 0 ? t / tw.duration : 1;
                // Computed from the starting value rather than subtracted, so it overwrites other
                // health changes made during the hold. From 1.5 to 0.6 over 3 seconds, it stands
                // at 1.2 after one second.
                s->health = start + progress * (target - start);
                // The drain alone cannot bring health to zero.
                if (s->health <= 0) s->health = 0.1;
            }
            // Comes last so that a pending death overrides both the drain and its floor.
            if (s->shouldBeDead) s->health = 0;
        };
        options.onComplete = [=](FlxTween&) {
            auto* s = self.get();
            if (!s) return;
            if (!s->interupt || persist) {
                // Since the updates above overwrite health, a persistent grab subtracts the
                // recorded damage here in one go, but only from 0.7 upwards.
                if (persist && s->totalDamageTaken >= 0.7) s->health -= s->totalDamageTaken;
                if (spr) playThen(spr.get(), "release", false, [=] { leave(exitY, 0.5); });
            } else {
                // The release already began in onUpdate, so whatever is left of the sprite goes
                // now; if it has already left, retire does nothing.
                retire(s, spr);
            }
            // Cleared on both paths, so an interrupted grab still counts as grabbed until the
            // tween's full duration has passed.
            s->grabbed = false;
        };
        s->glorpTweens->tween(spr.get(), {{"x", toX}}, duration, std::move(options));
    };

    // Starts the chain: rise, then grab, then hold.
    glorpTweens->tween(gremlin, {{"y", grabY}}, 0.7, {.ease = FlxEase::elasticOut, .onComplete = [=](FlxTween&) {
        if (spr) playThen(spr.get(), "grab", false, hold);
    }});
}

// ---------------------------------------------------------------------------------------------
// Stage props

void PlayState::fastCarDrive()
{
    if (!savedOn("distractions") || !fastCar) return;
    FlxG::sound.play(Paths::soundRandom("carPass", 0, 1), 0.7);
    // Dividing by the frame time turns a distance per frame into a speed: a draw of 200 moves
    // about 600 pixels per frame, or 36000 per second at 60 frames.
    fastCar->velocity.x = FlxG::random.int_(170, 220) / FlxG::elapsed * 3;
    // Blocks further cars until resetFastCar runs two seconds later.
    fastCarCanDrive = false;
    FlxWeak<PlayState> self(this);
    FlxTimer::wait(2, [self](FlxTimer&) {
        if (auto* s = self.get()) s->resetFastCar();
    })->setOwner(this);
}

void PlayState::resetFastCar()
{
    if (!savedOn("distractions") || !fastCar) return;
    // Parks the car far off to the left, at rest and at a new random height, before allowing the
    // next run.
    fastCar->x = -12600;
    fastCar->y = FlxG::random.int_(140, 250);
    fastCar->velocity.x = 0;
    fastCarCanDrive = true;
}

void PlayState::trainStart()
{
    if (!savedOn("distractions")) return;
    // Stops the cooldown in the beat hook and keeps a second train from starting. The sprite
    // itself does not move yet: updateTrainPos waits for the sound.
    trainMoving = true;
    if (trainSound && !trainSound->playing()) trainSound->play(true);
}

// Moves the train in time with its sound. Nothing moves until playback reaches 4700 ms; then each
// call shifts it 400 pixels until trainReset ends the pass.
void PlayState::updateTrainPos()
{
    if (trainSound && trainSound->time() >= 4700) {
        startedMoving = true;
        if (gf) gf->playAnim("hairBlow");
        if (FlxG::camera) FlxG::camera->shake(0.002, 0.1);
    }
    if (!kessarTrain) return;
    if (startedMoving) {
        kessarTrain->x -= 400;
        // Jumping back to -1150 makes one sprite look like a row of cars. From there x goes -1550,
        // -1950, -2350 and wraps again, so a car takes three calls.
        if (kessarTrain->x < -2000 && !trainFinishing) {
            kessarTrain->x = -1150;
            trainCars -= 1;
            // After the last car the wrapping stops and the train runs on past -4000, where it is
            // reset.
            if (trainCars < 1) trainFinishing = true;
        }
    }
    if (kessarTrain->x < -4000 && trainFinishing) trainReset();
}

void PlayState::trainReset()
{
    if (gf) gf->playAnim("hairFall");
    // Back beyond the right edge of the screen, ready for the next pass.
    if (kessarTrain) kessarTrain->x = FlxG::width + 200;
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit()
{
    FlxG::sound.play(Paths::soundRandom("thunder_", 1, 2));
    if (halloweenBG) halloweenBG->animation.play("lightning");
    lightningStrikeBeat = curBeat;
    // The next strike has to wait longer than this many beats: after one at beat 100 with an
    // offset of 8, beat 109 is the earliest.
    lightningOffset = FlxG::random.int_(8, 24);
    if (boyfriend) boyfriend->playAnim("scared", true);
    if (gf) gf->playAnim("scared", true);
}

// ---------------------------------------------------------------------------------------------
// Background video

void PlayState::backgroundVideo(const std::string& source)
{
    useVideo = true;
    FlxWeak<PlayState> self(this);
    // The handles are checked so that a second video in the same state does not register the focus
    // listeners twice.
    if (!focusOutHandle)
        focusOutHandle = FlxG::window.onFocusOut.add(
            [self] {
                if (auto* s = self.get()) s->focusOut();
            },
            this);
    if (!focusInHandle)
        focusInHandle = FlxG::window.onFocusIn.add(
            [self] {
                if (auto* s = self.get()) s->focusIn();
            },
            this);

    WebmPlayer::SKIP_STEP_LIMIT = 90;
    // The holder keeps the last handler for the rest of the process, so this owns it past the
    // state; the previous one goes once the new one is the holder's.
    static std::unique_ptr<WebmHandler> handler;
    auto made = std::make_unique<WebmHandler>();
    made->source("assets/videos/daWeirdVid/dontDelete.webm");
    made->makePlayer();
    made->webm->name = "WEBM SHIT";
    // A plain pointer for the state's use; the static handler below owns the object.
    webmHandler = made.get();
    GlobalVideo::setWebm(webmHandler);
    handler = std::move(made);

    // Playback goes through the global holder, so the calls below act on the handler just
    // installed there.
    VideoHandlerBase* video = GlobalVideo::get();
    video->source(source);
    video->clearPause();
    if (GlobalVideo::isWebm) webmHandler->updatePlayer();
    video->show();
    if (GlobalVideo::isWebm) video->restart();
    else video->play();

    videoSprite = new FlxSprite(-470, -30);
    videoSprite->loadGraphic(webmHandler->webm->bitmapData);
    videoSprite->setGraphicSize(int(videoSprite->width * 1.2));

    // Behind the three characters, above the stage.
    for (FlxBasic* c : std::initializer_list<FlxBasic*>{gf, boyfriend, dad})
        if (c && contains(c)) remove(c);
    // Characters are taken off and added again after the video, which puts them on top of it in
    // the order gf, boyfriend, dad.
    add(videoSprite);
    for (FlxBasic* c : std::initializer_list<FlxBasic*>{gf, boyfriend, dad})
        if (c) add(c);
    trace("poggers");

    // Before the song has started the video is held paused, so it does not run ahead of the music.
    if (songStarted) webmHandler->resume();
    else webmHandler->pause();
}

// ---------------------------------------------------------------------------------------------
// By-name access

FlxBasic* PlayState::eventMemberObject(std::string_view name) const
{
    // Looks up the stage props by name. The result is null for an unknown name as well as for a
    // prop the current stage did not create.
    if (name == "limo") return limo;
    if (name == "grpLimoDancers") return grpLimoDancers;
    if (name == "fastCar") return fastCar;
    if (name == "upperBoppers") return upperBoppers;
    if (name == "bottomBoppers") return bottomBoppers;
    if (name == "santa") return santa;
    if (name == "bgGirls") return bgGirls;
    return nullptr;
}

void PlayState::addEventMembers(ReflectTable& t)
{
    using namespace reflect_fields;
    using P = PlayState;
    field(t, "creditRollStarted", &P::creditRollStarted);
    // The table passes a plain Reflectable, and the cast relies on these entries being used with
    // PlayState objects only. `t` is captured by reference but used only while this function runs.
    auto method = [&t](std::string_view name, std::function<Dynamic(P&, const std::vector<Dynamic>&)> fn) {
        t.method(name, [fn](Reflectable& o, const std::vector<Dynamic>& a) { return fn(static_cast<P&>(o), a); });
    };
    // Missing arguments read as a null value. It is static, so the returned reference stays valid
    // after the call.
    auto arg = [](const std::vector<Dynamic>& a, size_t i) -> const Dynamic& {
        static const Dynamic none;
        return i < a.size() ? a[i] : none;
    };
    // Adapts methods without parameters: script arguments are ignored and a null value is
    // returned.
    auto none = [](void (P::*fn)()) {
        return [fn](P& s, const std::vector<Dynamic>&) {
            (s.*fn)();
            return Dynamic();
        };
    };
    method("beatHit", none(&P::beatHit));
    method("stepHit", none(&P::stepHit));
    method("closeSubState", none(&P::closeSubState));
    method("fastCarDrive", none(&P::fastCarDrive));
    method("resetFastCar", none(&P::resetFastCar));
    method("trainStart", none(&P::trainStart));
    method("trainReset", none(&P::trainReset));
    method("updateTrainPos", none(&P::updateTrainPos));
    method("lightningStrikeShit", none(&P::lightningStrikeShit));
    // Without arguments this sends type 0 with delay 0, and so a random crossing time.
    method("sendoutGlorp", [arg](P& s, const std::vector<Dynamic>& a) {
        s.sendoutGlorp(arg(a, 0).isNull() ? 0 : arg(a, 0).asInt(), arg(a, 1).isNull() ? 0 : arg(a, 1).asFloat());
        return Dynamic();
    });
    method("doGremlin", [arg](P& s, const std::vector<Dynamic>& a) {
        s.doGremlin(arg(a, 0).asInt(), arg(a, 1).asInt(), arg(a, 2).asBool());
        return Dynamic();
    });
    method("backgroundVideo", [arg](P& s, const std::vector<Dynamic>& a) {
        s.backgroundVideo(arg(a, 0).asString());
        return Dynamic();
    });
}
