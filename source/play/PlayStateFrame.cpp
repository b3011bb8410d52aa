// The play state's frame loop and the movement of every note on screen.

#include "play/PlayState.h"

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/Discord.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "play/Note.h"
#include "play/PlayStateHelpers.h"
#include "script/ModchartState.h"
#include "stage/Boyfriend.h"
#include "stage/HealthIcon.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"
#include "math/FlxMath.h"

using namespace playstate;

// ---------------------------------------------------------------------------------------------
// Frame loop

void PlayState::update(double elapsed)
{
    perfectMode = false;
    for (auto& wiggle : luaWiggles)
        if (wiggle) wiggle->update(elapsed);

    // Health 2 gives alpha 0, health 1 gives 0.5 and health 0 gives 1. The value is written again
    // on each frame of this song, so a fade set elsewhere would not last.
    if (lower(curSong) == songs::glassmereLower && vignette) vignette->alpha = 1 - health * 0.5;

    if (PlayStateChangeables::botPlay && FlxG::keys.justPressed("ONE")) camHUD->visible = !camHUD->visible;

    // removedVideo makes this a one-time step: once it is set, later frames skip the block
    // although the finished video still reports ended.
    if (useVideo && GlobalVideo::get() && !stopUpdate && GlobalVideo::get()->ended && !removedVideo) {
        removeObject(videoSprite);
        removeFocusListeners();
        removedVideo = true;
    }

    // The script gets its inputs before "update" runs and its answers are read straight after, so
    // the order matters. The song clock moves further down, so songPos here is the position before
    // this frame's advance.
    if (executeModchart && luaModchart && songStarted) {
        luaModchart->setVar("songPos", Conductor::songPosition);
        luaModchart->setVar("hudZoom", camHUD->zoom);
        luaModchart->setVar("cameraZoom", FlxG::camera->zoom);
        luaModchart->executeState("update", {Dynamic(elapsed)});
        FlxG::camera->angle = luaModchart->getVar("cameraAngle", "float").asFloat();
        camHUD->angle = luaModchart->getVar("camHudAngle", "float").asFloat();
        const bool onlyStrums = luaModchart->getVar("showOnlyStrums", "bool").asBool();
        for (FlxBasic* b : std::initializer_list<FlxBasic*>{healthBarBG, vellocEngineWatermark, healthBar, iconP1,
                                                           iconP2, scoreTxt})
            if (b) b->visible = !onlyStrums;
        const bool p1 = luaModchart->getVar("strumLine1Visible", "bool").asBool();
        const bool p2 = luaModchart->getVar("strumLine2Visible", "bool").asBool();
        // strumLine1Visible governs the first four members of strumLineNotes and strumLine2Visible
        // the first four of playerStrums. The length checks cover groups that are still empty or
        // partly filled. moveNote copies these flags onto the notes later in the same frame.
        for (int i = 0; i < 4; ++i) {
            if (i < strumLineNotes->length() && strumLineNotes->members[size_t(i)])
                strumLineNotes->members[size_t(i)]->visible = p1;
            if (i < playerStrums->length() && playerStrums->members[size_t(i)])
                playerStrums->members[size_t(i)]->visible = p2;
        }
    }

    // Notes per second: hits of the last second, newest first.
    {
        const double wall = hitClock;
        // The oldest hit is at the back, so the walk can stop at the first one still inside the
        // window. With hitClock at 5000, a hit at 3900 is dropped (4900 < 5000) and one at 4000
        // stays.
        for (int i = int(notesHitArray.size()) - 1; i >= 0; --i) {
            if (notesHitArray[size_t(i)] + 1000 < wall) notesHitArray.erase(notesHitArray.begin() + i);
            else break;
        }
        nps = int(notesHitArray.size());
        maxNPS = std::max(maxNPS, nps);
    }

    if (FlxG::keys.justPressed("NINE") && iconP1) iconP1->swapOldIcon();

    if (curStage == "kessar" && trainMoving && !PlayStateChangeables::Optimize) {
        // The timer goes back to zero instead of keeping the remainder, so steps fall on whole
        // frames: at 60 frames a second the threshold of about 0.0417 s is passed on the third
        // frame, which gives 20 steps a second.
        trainFrameTiming += elapsed;
        if (trainFrameTiming >= 1.0 / 24.0) {
            updateTrainPos();
            trainFrameTiming = 0;
        }
    }

    MusicBeatState::update(elapsed);
    // The base update can end with this state destroyed. Everything below uses its objects, so the
    // frame has to stop here.
    if (destroyed) return;

    updateScoreTxt();

    // The flags are set before the sub-state opens, so that the play state stands still but is
    // still drawn behind it. The draw of 0 to 100 below 0.1 comes up about once in a thousand
    // pauses. Without a pause screen, paused and persistentUpdate are put back, or the song would
    // hang with nothing to resume it.
    if (startedCountdown && canPause && controls().PAUSE()) {
        persistentUpdate = false;
        persistentDraw = true;
        paused = true;
        const FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : FlxPoint();
        if (FlxG::random.float_(0, 100) < 0.1 && newGitarooPause) {
            trace("GITAROO MAN EASTER EGG");
            FlxG::switchState(newGitarooPause());
        } else if (newPauseSubState) {
            openSubState(newPauseSubState(at.x, at.y));
        } else {
            trace("No pause screen; the song goes on");
            paused = false;
            persistentUpdate = true;
        }
    }

    if (FlxG::keys.justPressed("SEVEN")) {
        if (useVideo) {
            if (GlobalVideo::get()) GlobalVideo::get()->stop();
            removeObject(videoSprite);
            removeFocusListeners();
            removedVideo = true;
        }
        // The rest of this update still runs after the switch is requested. With this flag set,
        // the health check further down can't open a game-over screen on top of it.
        cannotDie = true;
        DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
        sectionStart = false;
        // The chart editor needs both debug and its factory; otherwise the mascot screen is tried,
        // and with neither next is null and the play state goes on.
        FlxState* next = debug && newChartingState ? newChartingState() : newMascotScreen ? newMascotScreen() : nullptr;
        if (next) {
            removeKeyListeners();
            if (luaModchart) {
                luaModchart->die();
                delete luaModchart;
                // The pointer must be cleared as well as deleted, because the camera and note code
                // later in this same update tests luaModchart before calling into it.
                luaModchart = nullptr;
            }
            FlxG::switchState(next);
        } else {
            trace("No chart editor or mascot screen to open");
        }
    }

    if (iconP1 && iconP2 && healthBar) {
        for (HealthIcon* icon : {iconP1, iconP2}) {
            // Each frame removes 5% of the width beyond 150, so an enlarged icon eases back: 180
            // becomes int(28.5 + 150) = 178. Truncating to int lets it reach 150 exactly, as 151
            // gives 150.95 and then 150. The hitbox is refreshed because the x positions below
            // read the width.
            icon->setGraphicSize(int((icon->width - 150) * 0.95 + 150));
            icon->updateHitbox();
        }
        const double p = healthBar->percent();
        // q is the share of the bar left of the border between the two colours, since the bar
        // fills from the right. With a width of 600 and p at 50, the border is 300 px in: iconP1
        // starts at 274 and iconP2 ends at 326, so the two overlap by 52 px around it.
        const double q = (100 - p) / 100;
        iconP1->x = healthBar->x + healthBar->width * q - 26;
        iconP2->x = healthBar->x + healthBar->width * q - (iconP2->width - 26);
        // moveNote lowers maxhealth on sanity notes; this clamp is what turns the lower ceiling
        // into lost health. maxhealth itself is held to at most 2.
        if (health > maxhealth) health = maxhealth;
        if (maxhealth >= 2) maxhealth = 2;
        // Frame 1 is the losing face. The tests mirror each other, as a bar above 80 for the
        // player is one below 20 for the opponent.
        if (iconP1->animation.curAnim) iconP1->animation.curAnim->curFrame = p < 20 ? 1 : 0;
        if (iconP2->animation.curAnim) iconP2->animation.curAnim->curFrame = p > 80 ? 1 : 0;
    } else {
        if (health > maxhealth) health = maxhealth;
        if (maxhealth >= 2) maxhealth = 2;
    }

    if (startingSong) {
        if (startedCountdown) {
            // The count-in ends on 0 itself, where the music starts.
            Conductor::songPosition += FlxG::elapsed * 1000;
            // Without frameTimeRules, a long frame that would carry the clock from -5 to 11 is cut
            // to 0, so startSong begins from position 0.
            if (!frameTimeRules) Conductor::songPosition = std::min(Conductor::songPosition, 0.0);
            anchorSongClock();
            if (Conductor::songPosition >= 0) startSong();
        } else {
            songClockAnchor = -1;
        }
    } else if (!endingSong) {
        // The clock stops with the song's end: the screens after it see the song's last moment.
        advanceSongClock(FlxG::elapsed);
        // The anchor is taken after the clock has moved, and songPositionBar copies the result
        // because the song-position bar is bound to that field.
        anchorSongClock();
        songPositionBar = Conductor::songPosition;
        if (!paused) {
            songTime += FlxG::elapsed * 1000;
            if (Conductor::lastSongPos != Conductor::songPosition) {
                // songTime runs on frame time and is pulled halfway to the song clock whenever
                // that clock has changed: 1016 against a position of 1010 becomes 1013. This
                // smooths the jumps of either one.
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }
    hitClock += FlxG::elapsed * 1000;

    const Dynamic& sections = SONG.get("notes");
    const int sectionIndex = int(curStep / 16);
    // A section is 16 steps long. The curStep test is needed beside the size check, because
    // integer division turns steps -15 to -1 into section 0.
    if (generatedMusic && curStep >= 0 && size_t(sectionIndex) < sections.size() && dad && boyfriend && gf) {
        const Dynamic& section = sections.at(size_t(sectionIndex));
        if (luaModchart) luaModchart->setVar("mustHit", section.get("mustHitSection"));
        const double offX = luaModchart ? std::trunc(luaModchart->getVar("followXOffset", "float").asFloat()) : 0;
        const double offY = luaModchart ? std::trunc(luaModchart->getVar("followYOffset", "float").asFloat()) : 0;
        const FlxPoint dm = dad->getMidpoint();
        const FlxPoint bm = boyfriend->getMidpoint();
        const FlxPoint gm = gf->getMidpoint();
        if (!section.get("mustHitSection").asBool()) {
            // Comparing x keeps the move and the script call from repeating once the target rests
            // at the opponent's midpoint plus 150. The player's branch does the same with its
            // midpoint minus 100.
            if (camFollow->x != dm.x + 150) {
                if (curStage == "ES2") camFollow->setPosition(gm.x - 150, gm.y - 50);
                else if (curStage == "glassmere") camFollow->setPosition(dm.x + 150, dm.y);
                else camFollow->setPosition(dm.x + 150 + offX, dm.y - 100 + offY);
                const std::string& p2 = dad->curCharacter;
                const auto named = [&p2](const std::vector<std::string>& ids) {
                    return std::find(ids.begin(), ids.end(), p2) != ids.end();
                };
                // These placements by opponent come after those by stage and overwrite them. The
                // first list changes only the height; the second changes both coordinates and so
                // discards the script's offsets.
                if (named(SongNames::motherOpponents)) {
                    camFollow->y = dm.y;
                } else if (named(SongNames::pixelFoeOpponents)) {
                    camFollow->y = dm.y - 430;
                    camFollow->x = dm.x - 100;
                }
                if (luaModchart) luaModchart->executeState("playerTwoTurn", {});
            }
        } else if (camFollow->x != bm.x - 100) {
            if (curStage == "ES2") camFollow->setPosition(gm.x + 150, gm.y - 50);
            else if (curStage == "glassmere") camFollow->setPosition(bm.x - 150, bm.y - 100);
            else camFollow->setPosition(bm.x - 100 + offX, bm.y - 100 + offY);
            if (curSong == songs::tovelline) camFollow->setPosition(bm.x - 330, bm.y);
            if (luaModchart) luaModchart->executeState("playerOneTurn", {});
        }
    }

    // The dancer's cheer on two songs.
    if (generatedMusic && allowedToHeadbang && gf && curStep >= 0 && size_t(sectionIndex) < sections.size()) {
        const std::string anim = gf->animation.name();
        // The cheer may replace only a dance or idle pose, so other animations of the dancer are
        // not cut off.
        if (anim == "danceLeft" || anim == "danceRight" || anim == "idle") {
            bool inRange = false, onBeat = false;
            if (curSong == songs::solvenne) {
                // The first cheer falls on beat 15 and the last on 143, eight beats apart.
                inRange = curBeat >= 9 && curBeat <= 143;
                onBeat = curBeat % 8 == 7;
            } else if (curSong == songs::tavvo) {
                // Cheers fall every fourth beat from 34 to 94, pause, and go on from 130 to 186.
                inRange = curBeat >= 31 && curBeat <= 189 && !(curBeat >= 96 && curBeat <= 128);
                onBeat = curBeat % 4 == 2;
            }
            if (inRange && onBeat) {
                // A beat lasts many frames, so the latch lets the cheer start once per matching
                // beat. It is released on a later beat that is in range but does not match.
                if (!triggeredAlready) {
                    gf->playAnim("cheer");
                    triggeredAlready = true;
                }
            } else if (inRange) {
                triggeredAlready = false;
            }
        }
    }

    if (camZooming) {
        // The camera loses 5% of its distance from the resting zoom on each frame: 0.10 too much
        // becomes 0.095. The HUD camera returns to 1 in the same way.
        FlxG::camera->zoom = defaultCamZoom + (FlxG::camera->zoom - defaultCamZoom) * 0.95;
        camHUD->zoom = 1 + (camHUD->zoom - 1) * 0.95;
    }

    if (curSong == songs::drevik) {
        // The case runs on each frame of its beat, which is harmless as it only assigns fixed
        // values.
        switch (curBeat) {
        case 16: camZooming = true; gfSpeed = 2; break;
        case 48: gfSpeed = 1; break;
        case 80: gfSpeed = 2; break;
        case 112: gfSpeed = 1; break;
        default: break;
        }
    }
    // The volume is set again on each frame of these beats, because an opponent's note sung in
    // moveNote turns the vocals back up.
    if (curSong == songs::solvenne && (curBeat == 128 || curBeat == 129 || curBeat == 130) && vocals)
        vocals->setVolume(0);
    creditRollEvents();

    if (health <= 0 && !cannotDie) {
        // On this stage a spare heart pays for the death: health goes to 1, and maxhealth returns
        // to 2, which also undoes what sanity notes had taken.
        if (curStage == "ES3" && hearts > 0) {
            --hearts;
            health = 1;
            maxhealth = 2;
            if (heartGroup) {
                for (size_t i = 0; i < heartGroup->members().size(); ++i) {
                    FlxSprite* h = heartGroup->members()[i];
                    if (h && h->alive && h->exists) {
                        // The heart is handed to looseObjects instead of being deleted. The loop
                        // must end after the removal, since the list it indexes has just become
                        // shorter.
                        heartGroup->remove(h, true);
                        looseObjects.emplace_back(h);
                        break;
                    }
                }
            }
        } else {
            gameOver(true);
        }
    }

    if (!inCutscene && saved("resetButton").asBool() && FlxG::keys.justPressed("R")) gameOver(false);

    // Only the front is tested, so unspawnNotes has to be sorted by strumTime. One note at most
    // enters per frame, up to 3.5 seconds ahead of its time; a chord of four therefore takes four
    // frames.
    if (!unspawnNotes.empty() && unspawnNotes.front()->strumTime - Conductor::songPosition < 3500) {
        Note* dunceNote = unspawnNotes.front();
        unspawnNotes.erase(unspawnNotes.begin());
        notes->add(dunceNote);
    }

    if (generatedMusic && notes) notes->forEachAlive([this](Note* n) { moveNote(n); });

    // When a strum's animation has finished, it goes back to "static", and centring the offsets
    // again takes away the shift that confirmOffsets gave it.
    if (saved("cpuStrums").asBool() && cpuStrums)
        cpuStrums->forEach([](FlxSprite* spr) {
            if (spr->animation.finished()) {
                spr->animation.play("static");
                spr->centerOffsets();
            }
        });

    // Input comes last, so that key presses are judged against notes already moved and aged for
    // this frame.
    if (!inCutscene && songStarted) keyShit();
}

// Stops the character, the sound and the updates before opening the game-over sub-state. Lost
// health passes true, the reset key false, and only the former clears sectionStart.
void PlayState::gameOver(bool clearSectionStart)
{
    if (boyfriend) boyfriend->stunned = true;
    persistentUpdate = false;
    persistentDraw = false;
    paused = true;
    if (vocals) vocals->stop();
    if (FlxG::sound.music) FlxG::sound.music->stop();
    const FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : FlxPoint();
    if (newGameOverSubstate) openSubState(newGameOverSubstate(at.x, at.y));
    else {
        trace("No game-over screen; the song stays stopped");
        // An empty sub-state stands in for the missing screen, so the play state remains halted
        // beneath a sub-state as it would with the real one.
        openSubState(new FlxSubState());
    }
    if (clearSectionStart) sectionStart = false;
    DiscordClient::changePresence("GAME OVER -- " + SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "\nAcc: " + truncated2(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(misses),
                                  iconRPC);
}

// Takes a note out of play while its memory stays valid. A null or already destroyed note is
// ignored, so moveNote may call this twice for the same note.
void PlayState::retireNote(Note* note)
{
    if (!note || note->isDestroyed()) return;
    note->kill();
    // Membership must be read before the removal. Only a note that the group held goes to
    // retiredNotes; it is not deleted here because moveNote and the loop calling it still use the
    // pointer.
    const bool owned = notes && notes->contains(note);
    if (owned) notes->remove(note, true);
    note->destroy();
    if (owned) retiredNotes.emplace_back(note);
}

// The counterpart of retireNote for other display objects. One that is not on the display list is
// destroyed but not added to looseObjects.
void PlayState::retireObject(FlxBasic* object)
{
    if (!object || object->isDestroyed()) return;
    // Off the display list at once, so that finished pop-ups do not pile up in it.
    if (contains(object)) {
        remove(object, true);
        looseObjects.emplace_back(object);
    }
    object->destroy();
}

void PlayState::confirmOffsets(FlxSprite* spr) const
{
    // Centring first gives a fixed starting point; otherwise the 13 px would add up, as moveNote
    // calls this on all the opponent's strums for each sung note. A smaller offset draws the
    // sprite further right and down.
    spr->centerOffsets();
    if (spr->animation.name() == "confirm" && !startsWith(curStage, "school")) {
        spr->offset.x -= 13;
        spr->offset.y -= 13;
    }
}

// Places one live note against its strum, then settles its fate: an opponent's hit note is sung
// and retired, a player's late note is charged and retired, and the others stay for the next
// frame.
void PlayState::moveNote(Note* daNote)
{
    if (daNote->isParent && daNote->noteType == "sanity")
        for (Note* c : daNote->children) c->noteType = "sanity";
    if (daNote->isParent && daNote->noteType == "nightmare") trace("bro sus nightmare notes are illegal here lol");

    if (daNote->tooLate) {
        daNote->active = false;
        daNote->visible = false;
    } else {
        daNote->visible = true;
        daNote->active = true;
    }

    // The lane is folded into 0 to 3, so noteData 6 gives lane 2. R is the strum the note follows;
    // K, from strumLineNotes, only supplies the height at which holds are cut. Either may be null
    // while the strums are not there.
    const int lane = std::abs(daNote->noteData) % 4;
    StrumGroup* side = daNote->mustPress ? playerStrums : strumLineNotes;
    FlxSprite* R = side && lane < side->length() ? side->members[size_t(lane)] : nullptr;
    FlxSprite* K = strumLineNotes && lane < strumLineNotes->length() ? strumLineNotes->members[size_t(lane)] : nullptr;
    const double swag = Note::swagWidth;

    if (!daNote->modifiedByLua && R) {
        const double s = FlxMath::roundDecimal(Note::scrollSpeed(), 2);
        // At scroll speed 1 a note covers 0.45 px per millisecond. d is negative before the hit
        // time: one second early at speed 2, d * s is -900, so the note stands 900 px above its
        // strum in downscroll and 900 below it otherwise.
        const double d = 0.45 * (Conductor::songPosition - daNote->strumTime);
        // Opponent's pieces and pieces already hit may be cut. A player's piece not yet hit may be
        // cut only if the piece before it was hit, or there is none, and it can no longer be hit
        // itself.
        const bool clipHit = PlayStateChangeables::botPlay ||
                             !(daNote->mustPress && !daNote->wasGoodHit &&
                               ((daNote->prevNote && !daNote->prevNote->wasGoodHit) || daNote->canBeHit));
        if (PlayStateChangeables::useDownscroll) {
            daNote->y = R->y + d * s - daNote->noteYOff;
            if (daNote->isSustainNote) {
                if (endsWith(daNote->animation.name(), "end") && daNote->prevNote)
                    daNote->y += daNote->prevNote->height;
                else
                    daNote->y += daNote->height / 2;
                const bool reached = daNote->y - daNote->offset.y * daNote->scale.y + daNote->height >=
                                     strumLine->y + swag / 2;
                if (clipHit && (PlayStateChangeables::botPlay || reached) && K) {
                    FlxSpriteRect rect{0, 0, double(daNote->frameWidth) * 2, double(daNote->frameHeight) * 2};
                    // Dividing by the scale turns screen pixels into frame pixels. With the
                    // strum's centre at 300, y at 280, scale 1 and a frame 44 high, the height is
                    // 20 and y is 24, so the last 20 rows stay.
                    rect.height = (K->y + swag / 2 - daNote->y) / daNote->scale.y;
                    rect.y = daNote->frameHeight - rect.height;
                    daNote->clipRect = rect;
                }
            }
        } else {
            daNote->y = R->y - d * s + daNote->noteYOff;
            if (daNote->isSustainNote) {
                daNote->y -= daNote->height / 2;
                const bool reached = daNote->y + daNote->offset.y * daNote->scale.y <= strumLine->y + swag / 2;
                if (clipHit && (PlayStateChangeables::botPlay || reached) && K) {
                    FlxSpriteRect rect{0, 0, daNote->width / daNote->scale.x, daNote->height / daNote->scale.y};
                    // Here the part above the strum's centre is cut. With the centre at 300, y at
                    // 280, scale 2 and a height of 100, the rectangle starts 10 rows down and
                    // keeps 40 of its 50.
                    rect.y = (K->y + swag / 2 - daNote->y) / daNote->scale.y;
                    rect.height -= rect.y;
                    daNote->clipRect = rect;
                }
            }
        }
    }

    if (!daNote->mustPress && daNote->wasGoodHit) {
        if (SONG.get("song").asString() != songs::tutorial) camZooming = true;
        std::string alt;
        // The index is clamped to 0 for steps before the song, and the altAnim flag then counts
        // only from step 0 on.
        const Dynamic& section = SONG.get("notes").at(size_t(std::max(0, curStep / 16)));
        if (curStep >= 0 && section.get("altAnim").asBool()) alt = "-alt";
        if (dad) dad->playAnim("sing" + dataSuffix[size_t(lane)] + alt, true);
        const auto& sanity = sanitySongs();
        if (cpuStrums && std::find(sanity.begin(), sanity.end(), lower(curSong)) != sanity.end())
            cpuStrums->forEach([this, daNote](FlxSprite* spr) {
                // Only the strum of the note's own lane passes, so a sanity note drains maxhealth
                // once. Ten notes at 0.012 bring it from 2 to 1.88, and update then clamps health
                // to that.
                if (spr->ID != std::abs(daNote->noteData) || daNote->noteType != "sanity") return;
                const std::string song = lower(curSong);
                if (song == songs::glassmereLower || song == lower(songs::thornveil)) maxhealth -= maxHPtoChange;
                else if (song == lower(songs::murkhollow)) maxhealth -= 0.006;
                else maxhealth -= 0.012;
            });
        if (saved("cpuStrums").asBool() && cpuStrums) {
            cpuStrums->forEach([daNote](FlxSprite* spr) {
                if (spr->ID == std::abs(daNote->noteData)) spr->animation.play("confirm", true);
            });
            // This needs a second pass after the animations are set, as confirmOffsets looks at
            // the animation's name.
            cpuStrums->forEach([this](FlxSprite* spr) { confirmOffsets(spr); });
        }
        if (luaModchart)
            luaModchart->executeState("playerTwoSing", {Dynamic(lane), Dynamic(Conductor::songPosition)});
        if (dad) dad->holdTimer = 0;
        // A player's miss silences the vocals; the opponent's next sung note brings them back.
        if (SONG.get("needsVoices").asBool() && vocals) vocals->setVolume(1);
        daNote->active = false;
        retireNote(daNote);
        return;
    }

    if (!daNote->modifiedByLua && R) {
        if (daNote->mustPress) {
            daNote->visible = R->visible;
            daNote->x = R->x;
            // The alpha is copied only while the hold is active, so the 0.3 of a dropped hold
            // isn't overwritten on the next frame.
            if (daNote->sustainActive) daNote->alpha = R->alpha;
            daNote->modAngle = R->angle;
        } else if (!daNote->wasGoodHit) {
            daNote->visible = R->visible;
            daNote->x = R->x;
            if (daNote->sustainActive) daNote->alpha = R->alpha;
            daNote->modAngle = R->angle;
        }
    }
    if (daNote->isSustainNote) {
        // The shift builds on the x just copied from the strum: a piece 50 px wide moves by 45, or
        // by 34 on the school stages.
        daNote->x += daNote->width / 2 + 20;
        if (startsWith(curStage, "school")) daNote->x -= 11;
    }

    if (!(daNote->mustPress && daNote->tooLate)) return;

    if (daNote->isParent && daNote->noteType == "sanity")
        for (Note* c : daNote->children) c->noteType = "sanity";

    // Drops the rest of a hold when a piece goes by unhit, unless it is the last one. Clearing
    // sustainActive on all the siblings makes this happen once per hold. The miss is counted only
    // if the head had been hit.
    auto dropHold = [&](bool costHealth) {
        Note* parent = daNote->parent;
        if (!daNote->wasGoodHit && daNote->sustainActive && parent &&
            daNote->spotInLine != int(parent->children.size())) {
            if (costHealth) health -= 0.2;
            trace("hold fell over at " + std::to_string(daNote->spotInLine));
            for (Note* c : parent->children) {
                c->alpha = 0.3;
                c->sustainActive = false;
                trace(NumberText::fromFloat(c->alpha));
            }
            if (parent->wasGoodHit) misses++;
            updateAccuracy();
        }
    };

    // A held piece that was hit has done its work and is only removed. The retireNote call at the
    // end then finds it destroyed and returns.
    if (daNote->isSustainNote && daNote->wasGoodHit) {
        if (daNote->noteType == "sanity") {
            trace("DICK");
            noteDoSomething(daNote);
        }
        daNote->kill();
        if (notes->contains(daNote)) retireNote(daNote);
    } else if (loadRep && daNote->isSustainNote) {
        // In a replay a hold piece counts as hit when the recording has an entry at its time;
        // otherwise the hold drops and costs 0.2.
        if (!findByTime(daNote->strumTime).isNull()) {
            totalNotesHit += 1;
        } else {
            if (vocals) vocals->setVolume(0);
            dropHold(true);
        }
    } else {
        if (!daNote->isSustainNote && daNote->noteType != "nightmare") {
            health -= 0.1;
            if (vocals) vocals->setVolume(0);
            if (theFunne) noteMiss(daNote->noteData, daNote);
        }
        // A missed head of a hold pays this 0.2 on top of the 0.1 above, so 0.3 before whatever
        // noteMiss takes. The pieces are made inactive here, so dropHold ignores them when they
        // pass in turn.
        if (daNote->isParent) {
            health -= 0.2;
            trace("hold fell over at the start");
            for (Note* c : daNote->children) {
                c->alpha = 0.3;
                c->sustainActive = false;
                trace(NumberText::fromFloat(c->alpha));
            }
        } else if (daNote->isSustainNote) {
            dropHold(false);
        }
    }
    daNote->visible = false;
    retireNote(daNote);
}
