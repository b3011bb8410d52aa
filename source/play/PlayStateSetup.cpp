// The play state's set-up: the song fields, the cameras, the stage and its characters.

#include "play/PlayState.h"

#include "app/Conductor.h"
#include "app/Main.h"
#include "app/Caching.h"
#include "app/Paths.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "menus/TitleState.h"
#include "play/PlayStateHelpers.h"
#include "screens/SongScreenLinks.h"
#include "stage/Boyfriend.h"
#include "stage/HealthIcon.h"
#include "tween/FlxTweenManager.h"
#include "util/FileSystem.h"

using namespace playstate;

// ---------------------------------------------------------------------------------------------
// Set-up

void PlayState::create()
{
    FlxG::mouse.visible = false;
    instance = this;

    // Any saved cap above 290 is applied as 800, so 291 and 500 end up the same. A cap of 290 or
    // less changes nothing here.
    if (saved("fpsCap").asFloat() > 290 && Main::current) Main::current->setFPSCap(800);

    if (FlxG::sound.music) FlxG::sound.music->stop();

    // In story mode the four judgement counts carry over from one song to the next, while misses,
    // combo and key counts below start again with every song.
    if (!isStoryMode) {
        sicks = bads = shits = goods = 0;
    }
    misses = 0;
    highestCombo = 0;
    repPresses = 0;
    repReleases = 0;
    inResults = false;

    // These are copies of the saved options, and two later steps overrule them: a mod chart turns
    // Optimize off, and a loaded replay sets the scroll direction, the safe frames and botPlay.
    // Code that depends on the final values has to come after those steps.
    PlayStateChangeables::useDownscroll = saved("downscroll").asBool();
    PlayStateChangeables::safeFrames = saved("frames").asInt();
    PlayStateChangeables::scrollSpeed = saved("scrollSpeed").asFloat();
    PlayStateChangeables::botPlay = saved("botplay").asBool();
    PlayStateChangeables::Optimize = saved("optimize").asBool();

    // The tutorial is tried only when no song was chosen. If loading throws, the assignment never
    // happens, SONG stays null and the check below replaces it with an empty record.
    if (SONG.isNull()) {
        try {
            SONG = Song::loadFromJson("tutorial", "tutorial");
        } catch (const std::exception& e) {
            trace(std::string("No chart to play: ") + e.what());
        }
    }
    bool unplayable = false;
    if (!SONG.isRecord()) {
        // Nothing to play: an empty song that is not scored, and straight back to the menu.
        trace("No chart to play; returning to the menu");
        SONG = Dynamic::record();
        SONG.set("song", "");
        SONG.set("notes", Dynamic::array());
        SONG.set("speed", 1);
        SONG.set("validScore", false);
        unplayable = true;
    }
    const double chartBpm = SONG.get("bpm").asFloat();
    // Written as a negation so that NaN fails it too; infinity is caught by the second test. The
    // replacement is stored in SONG because the set-up and generateSong read the tempo from there
    // again.
    if (!(chartBpm > 0) || !std::isfinite(chartBpm)) {
        trace("The chart has no usable tempo; playing it at 100 beats a minute");
        SONG.set("bpm", 100);
    }
    const std::string title = SONG.get("song").asString();
    const std::string id = songId(title);

    removedVideo = false;
    const std::string scriptPath = modchartPath(id);
    executeModchart = FileSystem::exists(scriptPath);
    // Has to be decided before the stage is built and the characters are placed, since both depend
    // on Optimize. preloadSongImages applies the same rule on its own, so a change here must be
    // made there too, or the wrong images are prepared.
    if (executeModchart) PlayStateChangeables::Optimize = false;
    trace("Mod chart: " + std::string(executeModchart ? "true" : "false") + " - " + scriptPath);

    storyDifficultyText = CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    iconRPC = SONG.get("player2").asString();
    // Variants of a character share the icon of the base character, so "mom-car" is shown as
    // "mom". sendPresence passes this name on with each update.
    if (iconRPC == "mom-car") iconRPC = "mom";
    else if (iconRPC == "monster-christmas") iconRPC = "monster";
    else if (iconRPC == SongNames::pixelFoeOpponents[1]) iconRPC = SongNames::pixelFoeOpponents[0];
    detailsText = isStoryMode ? "Story Mode: Week " + std::to_string(storyWeek) : "Freeplay";
    detailsPausedText = "Paused - " + detailsText;
    sendPresence(detailsText + " ", "\n");

    // The order of adding is the drawing order: game, HUD, dialogue, vignette. The upper three
    // need a fully transparent background, or each would cover the cameras below it. With camGame
    // as the sole default camera, a sprite that names no camera is drawn in the game world and not
    // on the HUD.
    camGame = new FlxCamera();
    camHUD = new FlxCamera();
    camHUD->bgColor = 0x00000000;
    camDialogue = new FlxCamera();
    camDialogue->bgColor = 0x00000000;
    vignetteCamera = new FlxCamera();
    vignetteCamera->bgColor = 0x00000000;
    FlxG::cameras.reset(camGame);
    FlxG::cameras.add(camHUD);
    FlxG::cameras.add(camDialogue);
    FlxG::cameras.add(vignetteCamera);
    glorpTweens = add(new FlxTweenManager());
    FlxCamera::defaultCameras = {camGame};
    persistentUpdate = true;
    persistentDraw = true;

    // The tempo has to be set before the opponent is placed, because tweenCamIn takes its duration
    // from the step length, and before generateSong cuts holds into steps.
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG.get("bpm").asFloat());

    // Dialogue: the translated file when there is one, else the English one, else none.
    auto readDialogue = [&](const std::string& base, std::vector<std::string>& out) {
        // With a suffix, the translated path is tried first and then the same name without it. On
        // a miss the function returns false and leaves the output list untouched.
        const std::string suffix = dialogueSuffix();
        std::string path = "assets/data/" + id + "/" + base + suffix + ".txt";
        if (!Assets::exists(path) && !FileSystem::exists(path)) {
            const std::string english = "assets/data/" + id + "/" + base + ".txt";
            trace("No dialogue file " + path + (suffix.empty() ? "" : ", trying " + english));
            path = english;
            if (!suffix.empty() && !Assets::exists(path) && !FileSystem::exists(path)) {
                trace("No dialogue file " + path);
                return false;
            }
            // Without a suffix the English path is the very one that was just found missing, so
            // there is nothing further to try.
            if (suffix.empty()) return false;
        }
        out = Assets::exists(path) ? CoolUtil::coolTextFile(path)
                                   : CoolUtil::coolStringFile(FileSystem::readText(path));
        return true;
    };
    if (std::find(dialogueList.begin(), dialogueList.end(), id) != dialogueList.end())
        usesDialogue = readDialogue("dialogue", dialogue);
    if (std::find(dialogueEndList.begin(), dialogueEndList.end(), id) != dialogueEndList.end())
        usesEndDialogue = readDialogue("dialogueEnd", dialogueEnd);

    // This key is not the same as curStage, which buildStage sets: the key "extraStage1" becomes
    // curStage "ES1". dancerId and the image lists take the key, while the placement further down
    // tests curStage.
    const std::string stage = stageKey();
    // Needs a settled SONG, as it returns early without a record, and should come before
    // buildStage, the first step here that asks for the stage images.
    preloadSongImages();
    // The sounds the song plays are read now, before the frame loop wants them.
    for (const char* sound : {"intro3", "intro2", "intro1", "introGo", "missnote1", "missnote2", "missnote3"})
        FlxG::sound.cache(Paths::sound(sound));
    FlxG::sound.cache(Paths::inst(title));

    trace("INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + std::to_string(PlayStateChangeables::safeFrames) +
          "\nZONE: " + NumberText::fromFloat(Conductor::safeZoneOffset) +
          "\nTS: " + NumberText::fromFloat(Conductor::timeScale) +
          "\nBotPlay : " + (PlayStateChangeables::botPlay ? "true" : "false"));

    // Comes before the characters are made so that they are drawn in front of the scenery. It also
    // sets curStage, tested by the placement below, and defaultCamZoom, which the camera takes
    // near the end of the set-up.
    buildStage();

    // Dancer, opponent and player.
    gf = new Character(400, 130, dancerId(stage, PlayStateChangeables::Optimize));
    gf->scrollFactor = {0.95, 0.95};

    const std::string p2 = SONG.get("player2").asString();
    dad = new Character(100, 100, p2);
    // This is a copy of the opponent's middle at this moment. Moving dad afterwards does not move
    // it, so branches that want the camera to follow the new place take the midpoint again;
    // "vessa2", "monster" and "spooky" keep the first one.
    FlxPoint camPos = dad->getGraphicMidpoint();
    if (p2 == "dad") {
        camPos.x += 400;
    } else if (p2 == "gf" || p2 == "gf-brisell") {
        // Here the opponent takes the dancer's place and the dancer is hidden, so she does not
        // appear twice. The position is copied once; later shifts of gf for a stage do not carry
        // dad along.
        dad->setPosition(gf->x, gf->y);
        gf->visible = false;
        if (p2 == "gf" && isStoryMode) {
            camPos.x += 600;
            tweenCamIn();
        }
    } else if (p2 == "vessa" || p2 == "vessaKnight" || p2 == "vessaKnightP2") {
        // From the start at 100, 100, "vessa" lands at 0, 230, "vessaKnight" at -315, 230 and
        // "vessaKnightP2" at -315, 200. The midpoint is then taken afresh and moved 300 to the
        // right.
        dad->x -= p2 == "vessa" ? 100 : 415;
        dad->y += p2 == "vessaKnightP2" ? 100 : 130;
        camPos = dad->getGraphicMidpoint();
        camPos.x += 300;
    } else if (p2 == "vessa2") {
        dad->x -= 380;
        dad->y += 110;
    } else if (p2 == "monster" || p2 == "monster-christmas") {
        dad->y += 100;
    } else if (p2 == SongNames::rapperOpponent) {
        camPos.x += 600;
        dad->y += 250;
    } else if (p2 == "spooky") {
        dad->y += 200;
    }

    // In this one song the player is drawn as "vessa" whatever the chart names as player1.
    // songImages repeats the choice so that the right sheet is prepared.
    if (title == songs::personaSolo)
        boyfriend = new Boyfriend(600, -19, "vessa");
    else
        boyfriend = new Boyfriend(758, 430, SONG.get("player1").asString());

    // Per-stage placement.
    if (curStage == "ES1") {
        // The stage branches shift the characters relative to where they already stand, so they
        // must run after the opponent's own placement. On ES1, for example, a player made at y 430
        // ends at 580.
        isRadience = false;
        boyfriend->y += 150;
        gf->y += 150;
    } else if (curStage == "ES2") {
        isRadience = false;
        boyfriend->x -= 10;
        boyfriend->y += 330;
        gf->x -= 190;
        gf->y += 330;
        dad->x -= 180;
        dad->y += 170;
        // dad has just been moved again, so the midpoint is retaken. This discards whatever the
        // opponent branch had added to camPos.
        camPos = dad->getGraphicMidpoint();
        camPos.x += 300;
    } else if (curStage == "ES3" || curStage == "painted") {
        isRadience = false;
        boyfriend->x += 140;
        boyfriend->y += 160;
        gf->y += 80;
    } else if (curStage == "darkness") {
        isRadience = false;
        gf->alpha = 0;
        if (title == songs::personaSolo) {
            trace("im here");
            boyfriend->x -= 100;
            boyfriend->y += 130;
            dad->alpha = 0;
        } else {
            boyfriend->x += 140;
            boyfriend->y += 160;
        }
    } else if (curStage == "glassmere") {
        boyfriend->x += 80;
        gf->alpha = 0;
    } else if (curStage == "gensokyo" || curStage == "saigyou") {
        isRadience = false;
        boyfriend->y += 250;
        gf->y += 250;
    } else if (curStage == "radience") {
        isRadience = true;
        boyfriend->x += 80;
        boyfriend->y += 190;
        gf->x -= 60;
        gf->y += 150;
    }

    // Drawing order again: the dancer is behind the opponent, and the player is in front of both.
    // add puts them on the state's display list; the other branch gives them to looseObjects, so
    // the pointers stay valid for code such as countdownTick that still uses them.
    if (!PlayStateChangeables::Optimize) {
        add(gf);
        add(dad);
        add(boyfriend);
    } else {
        // Made but never drawn; the state still owns them.
        looseObjects.emplace_back(gf);
        looseObjects.emplace_back(dad);
        looseObjects.emplace_back(boyfriend);
    }

    // A replay has to run under the settings it was recorded with, so they replace the player's
    // own. This must come before the strum line is placed, because its height depends on the
    // scroll direction.
    if (loadRep && rep) {
        PlayStateChangeables::useDownscroll = rep->replay.get("isDownscroll").asBool();
        PlayStateChangeables::safeFrames = rep->replay.get("sf").asInt();
        PlayStateChangeables::botPlay = true;
    }
    trace("uh " + std::to_string(PlayStateChangeables::safeFrames));
    // Converts frames at 60 a second to whole milliseconds, rounding down: 10 safe frames print as
    // 166.
    trace("SF CALC: " + std::to_string(int(std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000))));

    // The callbacks hold a weak reference, so a box that finishes after the state has gone does
    // nothing. The opening box leads to startCountdown and the closing one to endReturn. Both wait
    // in looseObjects until startCutscene moves one to the display list; a null box is allowed
    // there and starts the countdown at once.
    if (newDialogueBox) {
        FlxWeak<PlayState> self(this);
        doof = newDialogueBox(dialogue, [self] {
            if (auto* s = self.get()) s->startCountdown();
        });
        doof2 = newDialogueBox(dialogueEnd, [self] {
            if (auto* s = self.get()) s->endReturn();
        });
        for (FlxBasic* box : {doof, doof2})
            if (box) {
                if (auto* obj = dynamic_cast<FlxObject*>(box)) obj->scrollFactor = {0, 0};
                box->cameras = {camDialogue};
                looseObjects.emplace_back(box);
            }
    }

    // Holds the clock well before the first note during set-up and dialogue; startCountdown
    // replaces it with five beats before zero.
    Conductor::songPosition = -5000;

    // The strum line is never added to the display list. It serves as a height:
    // generateStaticArrows places the receptors by its y, so it has to be in its final place
    // before the countdown starts. On a screen 720 high, downscroll puts it at 555 instead of 50.
    strumLineHolder = std::make_unique<FlxSprite>(0, 50);
    strumLine = strumLineHolder.get();
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor = {0, 0};
    if (PlayStateChangeables::useDownscroll) strumLine->y = FlxG::height - 165;

    // Only this group is on the display list. generateStaticArrows puts each receptor in it and
    // also in the player or cpu group, which are kept off the list so that no receptor is drawn
    // twice. Being added before generateSong adds the notes group, the receptors lie beneath the
    // notes.
    strumLineNotes = add(new StrumGroup());
    playerStrumsHolder = std::make_unique<StrumGroup>();
    cpuStrumsHolder = std::make_unique<StrumGroup>();
    playerStrums = playerStrumsHolder.get();
    cpuStrums = cpuStrumsHolder.get();

    trace(SONG.get("song").isNull() ? "song is null???" : "song looks gucci");
    generateSong(title);
    trace("generated");

    camFollow = new FlxObject(0, 0, 1, 1);
    camFollow->setPosition(camPos.x, camPos.y);
    // When a previous song left its follow point, that object replaces the new one and camPos goes
    // unused, so the camera carries on from where it was. Clearing the static pointer passes the
    // object to this state, which adds it below; leaving it set would let a later state take an
    // object that this one holds.
    if (prevCamFollow) {
        // The last song's follow point, handed over off its state's display list.
        delete camFollow;
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }

    // A missing or null value means a maximum of 2 and a start of 1, which is half. The defaults
    // are also written into SONG, so later readers of the chart find the same numbers.
    const Dynamic* opp = SONG.find("opponentHealth");
    if (opp && !opp->isNull()) {
        maxhealth = opp->asFloat();
    } else {
        maxhealth = 2;
        SONG.set("opponentHealth", 2);
    }
    const Dynamic* start = SONG.find("startingHealth");
    if (start && !start->isNull()) {
        health = start->asFloat();
        SONG.set("startingHealth", *start);
    } else {
        health = 1;
        SONG.set("startingHealth", 1);
    }

    add(camFollow);
    // The follow strength is worked out once from the rate at this moment, as 1.2 divided by the
    // frame rate: 0.02 at 60 frames a second and 0.01 at 120. The camera therefore closes in at
    // about the same speed at either rate. The floor of 1 limits the result to 1.2.
    const double fps = Main::current ? Main::current->getFPS() : 0;
    // A counter that reads 0 (no frame yet, or headless) must not blow the lerp up.
    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.04 * 30 / std::max(1.0, fps));
    FlxG::camera->zoom = defaultCamZoom;
    // Jumps straight to the follow point, so the song does not open with the camera gliding in
    // from elsewhere.
    FlxG::camera->focusOn(camFollow->getMidpoint());
    FlxG::worldBounds.set(0, 0, FlxG::width, FlxG::height);
    FlxG::fixedTimestep = false;

    buildHud();

    startingSong = true;
    trace("starting");

    // An opening dialogue runs while songs remain in the playlist. The closing dialogue is shown
    // in place of a song, once the playlist is empty, and then no countdown is started here. In
    // all other cases, including freeplay, the countdown begins at once.
    if (isStoryMode) {
        if (usesDialogue && !storyPlaylist.empty()) {
            startCutscene(doof);
        } else if (!usesEndDialogue || !storyPlaylist.empty()) {
            startCountdown();
        } else {
            // Set before the closing box is shown, because the box ends in endReturn. Week 4 leads
            // to the credits instead of the story menu.
            fReturn = "story";
            trace("null");
            if (storyWeek == 4) {
                trace("you're going to credit jail");
                fReturn = "credits";
            }
            endCutscene(doof2);
        }
    } else {
        startCountdown();
    }

    buildOverlays();

    // During a replay rep must be kept, as it holds the loaded recording whose settings were read
    // above; otherwise the song gets a fresh one.
    if (!loadRep) rep = std::make_shared<Replay>("na");

    FlxWeak<PlayState> self(this);
    // The handles are kept so the listeners can be taken off again. The weak reference makes a key
    // that arrives after the state has gone do nothing.
    keyDownHandle = FlxG::stage.addEventListener(
        "keyDown", [self](const KeyboardEvent& e) {
            if (auto* s = self.get()) s->handleInput(e);
        },
        this);
    keyUpHandle = FlxG::stage.addEventListener(
        "keyUp", [self](const KeyboardEvent& e) {
            if (auto* s = self.get()) s->releaseInput(e);
        },
        this);

    MusicBeatState::create();

    // The switch is left until the very end, so that even with an empty song the state being
    // closed is one that was fully set up.
    if (unplayable) FlxG::switchState(SongScreenLinks::newFreeplay ? SongScreenLinks::newFreeplay() : new TitleState());
}

// The chart's own stage wins, and the story week decides only when it is null: 2 gives
// "halloween", 3 gives "kessar", anything else "stage". A name that is not known is passed through
// unchanged and ends in the last branch of buildStage and songImages, the ordinary stage.
std::string PlayState::stageKey() const
{
    if (SONG.get("stage").isNull()) return storyWeek == 2 ? "halloween" : storyWeek == 3 ? "kessar" : "stage";
    return SONG.get("stage").asString();
}

// The chart's gfVersion comes first, then the story week; a name outside the known variants
// becomes "gf". The frigid stage is tested last and so overrules the chart. optimize is a
// parameter because the preload works out its own value instead of reading PlayStateChangeables.
std::string PlayState::dancerId(const std::string& stage, bool optimize) const
{
    std::string gfId;
    const Dynamic& gfVersion = SONG.get("gfVersion");
    if (gfVersion.isNull()) gfId = storyWeek == 5 ? "gf-christmas" : storyWeek == 6 ? "gf-pixel" : "gf";
    else gfId = gfVersion.asString();
    if (gfId != "gf-car" && gfId != "gf-christmas" && gfId != "gf-pixel") gfId = "gf";
    // The frigid stage has its own dancer (it is built only without the optimisation).
    if (stage == "extraStage1" && !optimize) gfId = "gf-sus";
    return gfId;
}

// Shared by create and preloadSongImages, so that both look at the same file when they decide
// whether the song may be optimized.
std::string PlayState::modchartPath(const std::string& id)
{
    return Paths::getPath("data/" + id + "/modchart.lua", AssetType::Text);
}

void PlayState::switchRequested()
{
    preloadSongImages();
}

void PlayState::preloadSongImages()
{
    // Everything the set-up loads starts decoding at once on worker threads, held until this state
    // goes; the set-up then takes each image as it is done, uploading the others meanwhile.
    if (!SONG.isRecord()) return;
    // A song with a modchart is never played optimized (the set-up turns it off for it).
    const std::string id = songId(SONG.get("song").asString());
    // Worked out from the saved option and the file itself, so the result does not depend on
    // create having already filled PlayStateChangeables::Optimize.
    const bool optimize = saved("optimize").asBool() && !FileSystem::exists(modchartPath(id));
    preloadedImages.load(songImages(stageKey(), optimize));
    // The dialogue boxes are made for every song but shown only in story mode: their textures
    // are made as the set-up waits only when the opening dialogue will show at once.
    const bool dialogueAtStart =
        isStoryMode && std::find(dialogueList.begin(), dialogueList.end(), id) != dialogueList.end();
    preloadedImages.load(dialogueImages(), dialogueAtStart);
}

std::vector<std::string> PlayState::dialogueImages() const
{
    std::vector<std::string> out;
    // Without a way to make dialogue boxes create builds none, so their pictures would be decoded
    // for nothing.
    if (!newDialogueBox) return out;
    for (const char* k : {"bf", "gf", "vessa", "bgFades"}) out.push_back(Paths::image(std::string("portrait/") + k, "dialogue"));
    out.push_back(Paths::image("speech_bubble_talking", "shared"));
    return out;
}

// Lists paths without loading anything. The branches mirror buildStage, the character choices in
// create and the receptor and countdown code, using the same keys, libraries and conditions. A
// picture added or renamed in one of those places needs the same change here to be prepared ahead.
std::vector<std::string> PlayState::songImages(const std::string& stage, bool optimize) const
{
    std::vector<std::string> out;
    auto image = [&](const std::string& key, std::optional<std::string> library = std::nullopt) {
        out.push_back(library ? Paths::image(key, *library) : Paths::image(key));
    };
    if (!optimize) {
        auto week4 = [&](std::initializer_list<const char*> keys) {
            for (const char* k : keys) image(k, "week4");
        };
        if (stage == "darkness") week4({"vessaStage/vessaDBG"});
        else if (stage == "glassmere")
            week4({"extraStage/glassmere/Emptiness_BG", "extraStage/glassmere/Flesh_Background",
                   "extraStage/glassmere/CrimsonHeart", "extraStage/glassmere/Flesh_Foreground"});
        else if (stage == "extraStage1")
            week4({"extraStage/FrigidCapital_Background", "extraStage/FrigidCapital_Foreground", "extraStage/cameos4",
                   "extraStage/cameos3"});
        else if (stage == "extraStage2")
            week4({"extraStage/Back_Sky", "extraStage/Front", "extraStage/Middle2", "extraStage/Middle1",
                   "extraStage/cameos1", "extraStage/cameos2"});
        else if (stage == "extraStage3") week4({"extraStage/ExtraStage"});
        else if (stage == "gensokyo") week4({"vessaStage/Gensokyo_Background", "vessaStage/Gensokyo_Foreground"});
        else if (stage == "halloween") image("halloween_bg", "week2");
        else if (stage == "halloweenPaint") image("halloweenPaint/halloween_bg", "week2");
        else if (stage == "painted") week4({"vessaStage/vessaBG", "vessaStage/vessaFG"});
        else if (stage == "kessar" || stage == "kessarPaint") {
            // The stage key doubles as the folder name, so the painted version reads
            // "kessarPaint/sky" and so on. The five "win" pictures match the five lights that
            // buildStage makes.
            for (const char* k : {"sky", "city", "win0", "win1", "win2", "win3", "win4", "behindTrain", "train", "street"})
                image(stage + "/" + k, "week3");
        } else if (stage == "radience") week4({"vessaStage/vesKnightBG", "vessaStage/vesKnightFG"});
        else if (stage == "saigyou") week4({"vessaStage/Saigyou_Ayakashi"});
        else {
            const std::string dir = stage == "stagePaint" ? "stagePaint/" : "stage/";
            for (const char* k : {"stageback", "stagefront", "stagecurtains"}) image(dir + k, "week1");
        }
    }

    const std::string title = SONG.get("song").asString();
    const bool cached = saved("cacheImages").asBool();
    auto character = [&](const std::string& id, bool player) {
        // A character without a table entry adds no picture and is skipped.
        auto entry = Character::tableEntry(id, player);
        if (!entry) return;
        // A sheet the start-up cache holds is in memory for good already.
        if (entry->characterSheet && cached && Caching::bitmapData.count(entry->sheet)) return;
        image("characters/" + entry->sheet, "shared");
    };
    character(dancerId(stage, optimize), false);
    character(SONG.get("player2").asString(), false);
    character(title == songs::personaSolo ? "vessa" : SONG.get("player1").asString(), true);

    const bool school = startsWith(stage, "school");
    // For a school stage the names are wrapped on both sides: "num7" becomes
    // "weeb/pixelUI/num7-pixel". The note pictures below do not follow this test but the chart's
    // noteStyle, so the two can differ.
    const std::string prefix = school ? "weeb/pixelUI/" : "";
    const std::string suffix = school ? "-pixel" : "";
    const std::string lang = languageFolder();
    const Dynamic& noteStyle = SONG.get("noteStyle");
    // The same rule as in generateStaticArrows: a null noteStyle means pixel notes in week 6 and
    // normal ones elsewhere.
    if ((noteStyle.isNull() ? (storyWeek == 6 ? "pixel" : "normal") : noteStyle.asString()) == "pixel") {
        image("weeb/pixelUI/arrows-pixels", "week6");
        image("weeb/pixelUI/arrowEnds", "week6");
    } else {
        image("NOTE_assets");
        // The sheets of the special notes, when the chart has any.
        bool sanity = false, nightmare = false;
        // The note type is the optional fourth value of a chart note, so the size is checked
        // before it is read, and types that are not strings are passed over.
        for (const Dynamic& section : SONG.get("notes").elements())
            for (const Dynamic& note : section.get("sectionNotes").elements())
                if (note.size() > 3 && note.at(3).isString()) {
                    sanity = sanity || note.at(3).asString() == "sanity";
                    nightmare = nightmare || note.at(3).asString() == "nightmare";
                }
        if (saved("sanityNotes").isString()) {
            const std::string set = "notes/" + saved("sanityNotes").asString();
            if (sanity) image(set + "/NOTE_sanity");
            if (nightmare) image(set + "/NOTE_nightmare");
        }
    }
    // Health icons, and those of the credits roll the HUD builds.
    image("icons/icon-" + HealthIcon::iconId(SONG.get("player1").asString()));
    image("icons/icon-" + HealthIcon::iconId(opponentIcon(title, SONG.get("player2").asString())));
    for (const std::string& id : iconArray) image("icons/icon-" + HealthIcon::iconId(id));
    for (const char* k : {"healthBar", "vignette", "Overlay_Void", "Overlay_Void_Tentacles", "LumoSign_Activation",
                          "LastRemote_Activation", "Lives"})
        image(k);
    // Built with getPath and the full file name, in the same form that countdownTick asks for.
    // There is no picture for the first tick, which only plays a sound.
    for (const char* k : {"ready", "set", "go"})
        out.push_back(Paths::getPath("images/language/" + lang + k + ".png", AssetType::Image));
    for (const char* k : {"sick", "good", "bad", "shit", "combo"}) image(prefix + "language/" + lang + k + suffix);
    // The digit is appended as a character because everything to its left is already a
    // std::string. Starting the expression with "num" + d would be pointer arithmetic on the
    // literal instead.
    for (char d = '0'; d <= '9'; ++d) image(prefix + "num" + d + suffix);
    if (title == SongNames::thornveil) {
        for (const std::string& colour : glorpColors) image("vessa/colors/Glorp" + colour, "shared");
        image("vessa/Glorpling", "shared");
    }
    return out;
}

// Each branch sets curStage and adds its sprites from back to front, since the order of adding is
// the drawing order. Some branches, such as the halloween and kessar ones, leave defaultCamZoom as
// it is. With Optimize on, nothing is built and neither field is touched.
void PlayState::buildStage()
{
    if (PlayStateChangeables::Optimize) return;
    const std::string key = stageKey();
    const bool aa = saved("antialiasing").asBool();

    struct Prop
    {
        const char* asset;
        double x, y, scale;  // scale 0: none
        bool hitbox;
        bool aa;
        double scroll;
        bool flip = false;
    };
    // Scaling has to come before updateHitbox, which fits the box to the scaled size and so makes
    // x and y its top left corner; without that call the picture grows around its centre. A width
    // of 1000 at 1.25 becomes 1250, with fractions cut off. The sprites are still pictures, so
    // they are made inactive and skip updates. The returned pointer is borrowed: the display list
    // or looseObjects holds the sprite.
    auto make = [&](const Prop& p, const std::string& library, bool addIt = true) {
        auto* s = new FlxSprite(p.x, p.y);
        s->loadGraphic(Paths::image(p.asset, library));
        if (p.scale > 0) s->setGraphicSize(int(s->width * p.scale));
        if (p.hitbox) s->updateHitbox();
        if (p.flip) s->flipX = true;
        if (p.aa) s->antialiasing = aa;
        s->scrollFactor = {p.scroll, p.scroll};
        s->active = false;
        if (addIt) add(s);
        else looseObjects.emplace_back(s);
        return s;
    };

    if (key == "darkness") {
        defaultCamZoom = 0.7;
        curStage = "darkness";
        make({"vessaStage/vessaDBG", -300, -100, 1.1, false, true, 0.3}, "week4");
    } else if (key == "glassmere") {
        defaultCamZoom = 0.75;
        curStage = "glassmere";
        auto* a = make({"extraStage/glassmere/Emptiness_BG", 0, 0, 1.1, false, false, 0.9}, "week4");
        auto* b = make({"extraStage/glassmere/Flesh_Background", 0, 0, 1.1, false, true, 0.9}, "week4");
        auto* c = make({"extraStage/glassmere/CrimsonHeart", 0, 0, 1.1, false, true, 0.9}, "week4");
        auto* d = make({"extraStage/glassmere/Flesh_Foreground", -300, -200, 1.1, false, true, 0.9}, "week4");
        // Lines up the three back layers with the foreground at x -300; their y stays 0.
        a->x = b->x = c->x = d->x;
    } else if (key == "extraStage1") {
        defaultCamZoom = 0.7;
        curStage = "ES1";
        make({"extraStage/FrigidCapital_Background", -200, 0, 1.25, false, true, 0.9}, "week4");
        make({"extraStage/FrigidCapital_Foreground", -450, -250, 1.2, true, true, 0.9}, "week4");
        make({"extraStage/cameos4", -400, 210, 0, true, true, 0.9, true}, "week4");
        make({"extraStage/cameos3", 900, 150, 0, true, true, 0.9, true}, "week4");
    } else if (key == "extraStage2") {
        defaultCamZoom = 0.65;
        curStage = "ES2";
        auto* sky = make({"extraStage/Back_Sky", 0, 0, 1.3, false, true, 1}, "week4", false);
        auto* front = make({"extraStage/Front", -700, -100, 1.3, true, true, 1}, "week4", false);
        auto* m2 = make({"extraStage/Middle2", 0, 0, 1.3, true, true, 1}, "week4", false);
        auto* m1 = make({"extraStage/Middle1", 0, 0, 1.3, true, true, 1}, "week4", false);
        auto* c1 = make({"extraStage/cameos1", -700, 500, 1, true, true, 1}, "week4", false);
        auto* c2 = make({"extraStage/cameos2", 1100, 400, 1, true, true, 1}, "week4", false);
        // The layers hang on the front one at -700, -100: the sky goes to -600, 0 and both middle
        // layers to -700, 0. Moving the front layer moves them all.
        sky->setPosition(front->x + 100, front->y + 100);
        m2->setPosition(front->x, front->y + 100);
        m1->setPosition(front->x, front->y + 100);
        // Made loose so they can be added in drawing order.
        for (FlxSprite* s : {sky, m2, m1, front, c1, c2}) {
            // The holder must let go before add, or the sprite would be held by both looseObjects
            // and the display list and be deleted twice. The emptied slots are cleared after the
            // loop.
            for (auto& held : looseObjects)
                if (held.get() == s) held.release();
            add(s);
        }
        std::erase_if(looseObjects, [](const std::unique_ptr<FlxBasic>& p) { return !p; });
    } else if (key == "extraStage3") {
        defaultCamZoom = 0.65;
        curStage = "ES3";
        make({"extraStage/ExtraStage", -250, 0, 1.3, false, true, 0.9}, "week4");
    } else if (key == "gensokyo") {
        defaultCamZoom = 0.7;
        curStage = "gensokyo";
        auto* bg = make({"vessaStage/Gensokyo_Background", -250, 0, 2.15, false, true, 0.9}, "week4");
        auto* fg = make({"vessaStage/Gensokyo_Foreground", -350, -50, 2.15, true, true, 0.9}, "week4");
        // Placed from the foreground's corner, which puts the background at 150, 450; the zeros
        // given above for y and the -250 for x are only provisional.
        bg->setPosition(fg->x + 500, fg->y + 500);
    } else if (key == "halloween" || key == "halloweenPaint") {
        curStage = "spooky";
        halloweenLevel = true;
        const bool paint = key == "halloweenPaint";
        halloweenBG = new FlxSprite(-200, paint ? -50 : -100);
        halloweenBG->setFrames(Paths::getSparrowAtlas(paint ? "halloweenPaint/halloween_bg" : "halloween_bg", "week2"));
        // The trailing 0 matters: frames are chosen by prefix, and "halloweem bg" alone would also
        // take in the lightning frames. The odd spelling has to match the names in the atlas.
        halloweenBG->animation.addByPrefix("idle", "halloweem bg0");
        halloweenBG->animation.addByPrefix("lightning", "halloweem bg lightning strike", 24, false);
        halloweenBG->animation.play("idle");
        halloweenBG->antialiasing = aa;
        add(halloweenBG);
        isHalloween = true;
    } else if (key == "painted") {
        defaultCamZoom = 0.7;
        curStage = "painted";
        make({"vessaStage/vessaBG", -300, -200, 1.1, false, true, 0.3}, "week4");
        make({"vessaStage/vessaFG", -500, -200, 1.3, true, true, 0.9}, "week4");
    } else if (key == "kessar" || key == "kessarPaint") {
        curStage = "kessar";
        const std::string f = key;
        auto plain = [&](const std::string& asset, double px, double py) {
            auto* s = new FlxSprite(px, py);
            s->loadGraphic(Paths::image(f + "/" + asset, "week3"));
            return s;
        };
        auto* sky = plain("sky", -100, 0);
        sky->scrollFactor = {0.1, 0.1};
        add(sky);
        auto* city = plain("city", -10, 0);
        city->scrollFactor = {0.3, 0.3};
        // The lights below use the same x, scale and scroll factor as the city, so the windows
        // stay on the buildings as the camera moves. Change one and the other must follow.
        city->setGraphicSize(int(city->width * 0.85));
        city->updateHitbox();
        add(city);
        kessarCityLights = new FlxTypedGroup<FlxSprite>();
        for (int i = 0; i < 5; ++i) {
            auto* light = plain("win" + std::to_string(i), city->x, 0);
            light->scrollFactor = {0.3, 0.3};
            light->visible = false;
            light->setGraphicSize(int(light->width * 0.85));
            light->updateHitbox();
            light->antialiasing = aa;
            kessarCityLights->add(light);
        }
        // With distractions off the lights, and the train below, are still made but kept off the
        // display list. Their pointers stay valid and looseObjects owns them.
        if (saved("distractions").asBool()) add(kessarCityLights);
        else looseObjects.emplace_back(kessarCityLights);
        auto* wall = plain("behindTrain", -40, 50);
        add(wall);
        kessarTrain = plain("train", 2000, 360);
        if (saved("distractions").asBool()) add(kessarTrain);
        else looseObjects.emplace_back(kessarTrain);
        trainSound = new FlxSound();
        // The alternative train sound belongs to the plain stage only; the painted one keeps the
        // usual sound whatever the option says.
        const bool alt = key == "kessar" && saved("quenna").asBool();
        trainSound->loadEmbedded(Paths::sound(alt ? "train_passes_quenna" : "train_passes", "week3"));
        FlxG::sound.list.add(trainSound);
        // Added last so that the street covers the train's lower edge, and level with the wall
        // behind it at y 50.
        add(plain("street", -40, wall->y));
    } else if (key == "radience") {
        defaultCamZoom = 0.7;
        curStage = "radience";
        make({"vessaStage/vesKnightBG", -250, 0, 1.25, false, true, 0.9}, "week4");
        make({"vessaStage/vesKnightFG", -500, -200, 1.2, true, true, 0.9}, "week4");
    } else if (key == "saigyou") {
        defaultCamZoom = 0.6;
        curStage = "saigyou";
        make({"vessaStage/Saigyou_Ayakashi", -250, 0, 1.3, false, true, 0.9}, "week4");
    } else {
        // Any key not matched above ends here, not just "stage" and "stagePaint", so a chart with
        // an unknown stage name still gets scenery.
        defaultCamZoom = 0.9;
        curStage = "stage";
        const std::string dir = key == "stagePaint" ? "stagePaint/" : "stage/";
        auto sprite = [&](const std::string& name, double px, double py, double scale, bool hitbox, double scroll) {
            auto* s = new FlxSprite(px, py);
            s->loadGraphic(Paths::image(dir + name, "week1"));
            if (scale > 0) s->setGraphicSize(int(s->width * scale));
            if (hitbox) s->updateHitbox();
            s->antialiasing = aa;
            s->scrollFactor = {scroll, scroll};
            s->active = false;
            add(s);
        };
        sprite("stageback", -600, -200, 0, false, 0.9);
        sprite("stagefront", -650, 600, 1.1, true, 0.9);
        // A scroll factor above 1 makes the curtains slide faster than the camera, as if they hung
        // nearer to the viewer than the rest of the stage.
        sprite("stagecurtains", -500, -300, 0.9, true, 1.3);
    }
}
