#include "play/PlayState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/CoolUtil.h"
#include "app/Discord.h"
#include "app/HelperFunctions.h"
#include "app/KeyBinds.h"
#include "app/LoadingState.h"
#include "app/Main.h"
#include "app/Paths.h"
#include "app/ReflectFields.h"
#include "charts/ConvertScore.h"
#include "charts/EtternaFunctions.h"
#include "charts/Highscore.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Ratings.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "charts/smTools/SMFile.h"
#include "charts/smTools/SMHeader.h"
#include "menus/TitleState.h"
#include "play/Note.h"
#include "play/SongNames.h"
#include "screens/SongScreenLinks.h"
#include "script/ModchartState.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "stage/HealthIcon.h"
#include "videos/GlobalVideo.h"
#include "videos/WebmHandler.h"
#include "assets/Assets.h"
#include "audio/FlxSound.h"
#include "audio/SoundData.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/FlxTimer.h"
#include "core/Log.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxSpriteGroup.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "math/FlxMath.h"
#include "math/FlxRect.h"
#include "tween/FlxEase.h"
#include "tween/FlxTween.h"
#include "tween/FlxTweenManager.h"
#include "util/FileSystem.h"
#include "util/NumberText.h"

namespace {

double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsWith(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

bool endsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

const Dynamic& saved(std::string_view key)
{
    return FlxG::save.data.get(key);
}

std::string languageFolder()
{
    const std::string lang = saved("vessaLanguage").asString();
    if (lang == "ENGLISH") return "en/";
    if (lang == "JAPANESE") return "jp/";
    if (lang == "SPANISH") return "es/";
    return "";
}

std::string dialogueSuffix()
{
    const std::string lang = saved("vessaLanguage").asString();
    if (lang == "JAPANESE") return "JP";
    if (lang == "SPANISH") return "ES";
    return "";
}

namespace songs {
using namespace SongNames;
const std::string murkhollow = SongNames::murkHollow;
const std::string glassmereLower = "glassmere stained heart";
}  // namespace songs

const uint32_t healthColours[10] = {0xFF800080, 0xFF800080, 0xFFE5ACB6, 0xFFFFF29E, 0xFF57B692,
                                    0xFFC0CAE5, 0xFF33254C, 0xFF33254C, 0xFF33254C, 0xFF33254C};

uint32_t barColour(const std::vector<std::string>& characterList, const std::string& id)
{
    auto it = std::find(characterList.begin(), characterList.end(), id);
    if (it == characterList.end()) return 0;
    const size_t index = size_t(it - characterList.begin());
    return index < 10 ? healthColours[index] : 0;
}

void barTextFormat(FlxText* t, int size, FlxTextAlign align)
{
    t->setFont(Paths::font("vcr.ttf"));
    t->setSize(size);
    t->setColor(0xFFFFFF);
    t->setAlignment(align);
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000);
}

void unlockTextFormat(FlxText* t)
{
    t->setFont("VCR OSD Mono");
    t->setSize(24);
    t->setColor(0xC8C8C8);
    t->setAlignment(FlxTextAlign::CENTER);
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
}

// The lines of a text asset; a missing one reads as no lines, with a trace.
std::vector<std::string> textLines(const std::string& path)
{
    if (!Assets::exists(path)) {
        trace("No text file " + path);
        return {};
    }
    return CoolUtil::coolTextFile(path);
}

std::string truncated2(double v)
{
    return NumberText::fromFloat(HelperFunctions::truncateFloat(v, 2));
}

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

const std::vector<std::string> creditIcons = {"dad", "spooky", "monster", "vessa", "vessaKnight", "gf"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Content lists and ids

const std::vector<std::string>& PlayState::sanitySongs()
{
    return SongNames::sanitySongs;
}

const std::vector<std::string>& PlayState::quietCountdownSongs()
{
    return SongNames::quietCountdownSongs;
}

std::string PlayState::songId(const std::string& title)
{
    return Paths::songFolder(title);
}

std::string PlayState::scoreKey(const std::string& title)
{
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
    creditText = creditPages;
    creditTextES = creditPagesES;
    iconArray = creditIcons;
    dialogueList = textLines("assets/data/dialogueList.txt");
    dialogueEndList = textLines("assets/data/dialogueEndList.txt");
}

PlayState::~PlayState()
{
    destroy();
}

void PlayState::destroy()
{
    if (destroyed) return;
    destroyed = true;
    removeKeyListeners();
    removeFocusListeners();

    Character* myDad = dad;
    Character* myGf = gf;
    Boyfriend* myBf = boyfriend;
    StrumGroup* myStrums = strumLineNotes;

    // The side groups only list receptors that strumLineNotes owns.
    if (playerStrumsHolder) playerStrumsHolder->members.clear();
    if (cpuStrumsHolder) cpuStrumsHolder->members.clear();

    for (Note* n : unspawnNotes) {
        n->destroy();
        delete n;
    }
    unspawnNotes.clear();

    MusicBeatState::destroy();
    retiredNotes.clear();
    looseObjects.clear();

    if (instance == this) instance = nullptr;
    if (dad == myDad && myDad) dad = nullptr;
    if (gf == myGf && myGf) gf = nullptr;
    if (boyfriend == myBf && myBf) boyfriend = nullptr;
    if (strumLineNotes == myStrums && myStrums) strumLineNotes = nullptr;
    if (playerStrums == playerStrumsHolder.get() && playerStrums) playerStrums = nullptr;
    if (cpuStrums == cpuStrumsHolder.get() && cpuStrums) cpuStrums = nullptr;
    playerStrumsHolder.reset();
    cpuStrumsHolder.reset();
}

void PlayState::removeFocusListeners()
{
    if (focusOutHandle) FlxG::window.onFocusOut.remove(focusOutHandle);
    if (focusInHandle) FlxG::window.onFocusIn.remove(focusInHandle);
    focusOutHandle = focusInHandle = 0;
}

void PlayState::removeKeyListeners()
{
    if (keyDownHandle) FlxG::stage.removeEventListener("keyDown", keyDownHandle);
    if (keyUpHandle) FlxG::stage.removeEventListener("keyUp", keyUpHandle);
    keyDownHandle = keyUpHandle = 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void PlayState::create()
{
    FlxG::mouse.visible = false;
    instance = this;

    if (saved("fpsCap").asFloat() > 290 && Main::current) Main::current->setFPSCap(800);

    if (FlxG::sound.music) FlxG::sound.music->stop();

    if (!isStoryMode) {
        sicks = bads = shits = goods = 0;
    }
    misses = 0;
    highestCombo = 0;
    repPresses = 0;
    repReleases = 0;
    inResults = false;

    PlayStateChangeables::useDownscroll = saved("downscroll").asBool();
    PlayStateChangeables::safeFrames = saved("frames").asInt();
    PlayStateChangeables::scrollSpeed = saved("scrollSpeed").asFloat();
    PlayStateChangeables::botPlay = saved("botplay").asBool();
    PlayStateChangeables::Optimize = saved("optimize").asBool();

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
    if (!(chartBpm > 0) || !std::isfinite(chartBpm)) {
        trace("The chart has no usable tempo; playing it at 100 beats a minute");
        SONG.set("bpm", 100);
    }
    const std::string title = SONG.get("song").asString();
    const std::string id = songId(title);

    removedVideo = false;
    const std::string scriptPath = Paths::getPath("data/" + id + "/modchart.lua", AssetType::Text);
    executeModchart = FileSystem::exists(scriptPath);
    if (executeModchart) PlayStateChangeables::Optimize = false;
    trace("Mod chart: " + std::string(executeModchart ? "true" : "false") + " - " + scriptPath);

    storyDifficultyText = CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    iconRPC = SONG.get("player2").asString();
    if (iconRPC == "mom-car") iconRPC = "mom";
    else if (iconRPC == "monster-christmas") iconRPC = "monster";
    detailsText = isStoryMode ? "Story Mode: Week " + std::to_string(storyWeek) : "Freeplay";
    detailsPausedText = "Paused - " + detailsText;
    sendPresence(detailsText + " ", "\n");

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

    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG.get("bpm").asFloat());

    // Dialogue: the translated file when there is one, else the English one, else none.
    auto readDialogue = [&](const std::string& base, std::vector<std::string>& out) {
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

    trace("INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + std::to_string(PlayStateChangeables::safeFrames) +
          "\nZONE: " + NumberText::fromFloat(Conductor::safeZoneOffset) +
          "\nTS: " + NumberText::fromFloat(Conductor::timeScale) +
          "\nBotPlay : " + (PlayStateChangeables::botPlay ? "true" : "false"));

    buildStage();

    // Dancer, opponent and player.
    std::string gfId;
    const Dynamic& gfVersion = SONG.get("gfVersion");
    if (gfVersion.isNull()) gfId = storyWeek == 5 ? "gf-christmas" : storyWeek == 6 ? "gf-pixel" : "gf";
    else gfId = gfVersion.asString();
    if (gfId != "gf-car" && gfId != "gf-christmas" && gfId != "gf-pixel") gfId = "gf";
    if (curStage == "ES1") gfId = "gf-sus";
    gf = new Character(400, 130, gfId);
    gf->scrollFactor = {0.95, 0.95};

    const std::string p2 = SONG.get("player2").asString();
    dad = new Character(100, 100, p2);
    FlxPoint camPos = dad->getGraphicMidpoint();
    if (p2 == "dad") {
        camPos.x += 400;
    } else if (p2 == "gf" || p2 == "gf-brisell") {
        dad->setPosition(gf->x, gf->y);
        gf->visible = false;
        if (p2 == "gf" && isStoryMode) {
            camPos.x += 600;
            tweenCamIn();
        }
    } else if (p2 == "vessa" || p2 == "vessaKnight" || p2 == "vessaKnightP2") {
        dad->x -= p2 == "vessa" ? 100 : 415;
        dad->y += p2 == "vessaKnightP2" ? 100 : 130;
        camPos = dad->getGraphicMidpoint();
        camPos.x += 300;
    } else if (p2 == "vessa2") {
        dad->x -= 380;
        dad->y += 110;
    } else if (p2 == "monster" || p2 == "monster-christmas") {
        dad->y += 100;
    } else if (p2 == "spooky") {
        dad->y += 200;
    }

    if (title == songs::personaSolo)
        boyfriend = new Boyfriend(600, -19, "vessa");
    else
        boyfriend = new Boyfriend(758, 430, SONG.get("player1").asString());

    // Per-stage placement.
    if (curStage == "ES1") {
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

    if (loadRep && rep) {
        PlayStateChangeables::useDownscroll = rep->replay.get("isDownscroll").asBool();
        PlayStateChangeables::safeFrames = rep->replay.get("sf").asInt();
        PlayStateChangeables::botPlay = true;
    }
    trace("uh " + std::to_string(PlayStateChangeables::safeFrames));
    trace("SF CALC: " + std::to_string(int(std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000))));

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

    Conductor::songPosition = -5000;

    strumLineHolder = std::make_unique<FlxSprite>(0, 50);
    strumLine = strumLineHolder.get();
    strumLine->makeGraphic(FlxG::width, 10);
    strumLine->scrollFactor = {0, 0};
    if (PlayStateChangeables::useDownscroll) strumLine->y = FlxG::height - 165;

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
    if (prevCamFollow) {
        // The last song's follow point, handed over off its state's display list.
        delete camFollow;
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }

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
    const double fps = Main::current ? Main::current->getFPS() : 0;
    // A counter that reads 0 (no frame yet, or headless) must not blow the lerp up.
    FlxG::camera->follow(camFollow, FlxCameraFollowStyle::LOCKON, 0.04 * 30 / std::max(1.0, fps));
    FlxG::camera->zoom = defaultCamZoom;
    FlxG::camera->focusOn(camFollow->getMidpoint());
    FlxG::worldBounds.set(0, 0, FlxG::width, FlxG::height);
    FlxG::fixedTimestep = false;

    buildHud();

    startingSong = true;
    trace("starting");

    if (isStoryMode) {
        if (usesDialogue && !storyPlaylist.empty()) {
            startCutscene(doof);
        } else if (!usesEndDialogue || !storyPlaylist.empty()) {
            startCountdown();
        } else {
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

    if (!loadRep) rep = std::make_shared<Replay>("na");

    FlxWeak<PlayState> self(this);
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

    if (unplayable) FlxG::switchState(SongScreenLinks::newFreeplay ? SongScreenLinks::newFreeplay() : new TitleState());
}

void PlayState::buildStage()
{
    if (PlayStateChangeables::Optimize) return;
    std::string key = SONG.get("stage").asString();
    if (SONG.get("stage").isNull()) key = storyWeek == 2 ? "halloween" : storyWeek == 3 ? "kessar" : "stage";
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
        sky->setPosition(front->x + 100, front->y + 100);
        m2->setPosition(front->x, front->y + 100);
        m1->setPosition(front->x, front->y + 100);
        // Made loose so they can be added in drawing order.
        for (FlxSprite* s : {sky, m2, m1, front, c1, c2}) {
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
        bg->setPosition(fg->x + 500, fg->y + 500);
    } else if (key == "halloween" || key == "halloweenPaint") {
        curStage = "spooky";
        halloweenLevel = true;
        const bool paint = key == "halloweenPaint";
        halloweenBG = new FlxSprite(-200, paint ? -50 : -100);
        halloweenBG->setFrames(Paths::getSparrowAtlas(paint ? "halloweenPaint/halloween_bg" : "halloween_bg", "week2"));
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
        if (saved("distractions").asBool()) add(kessarCityLights);
        else looseObjects.emplace_back(kessarCityLights);
        auto* wall = plain("behindTrain", -40, 50);
        add(wall);
        kessarTrain = plain("train", 2000, 360);
        if (saved("distractions").asBool()) add(kessarTrain);
        else looseObjects.emplace_back(kessarTrain);
        trainSound = new FlxSound();
        const bool alt = key == "kessar" && saved("quenna").asBool();
        trainSound->loadEmbedded(Paths::sound(alt ? "train_passes_quenna" : "train_passes", "week3"));
        FlxG::sound.list.add(trainSound);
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
        sprite("stagecurtains", -500, -300, 0.9, true, 1.3);
    }
}

void PlayState::buildHud()
{
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = SONG.get("song").asString();

    if (saved("songPosition").asBool()) buildSongPositionBar(90000, std::nullopt);

    const std::vector<std::string> characterList =
        textLines(Paths::getPath("data/characterList.txt", AssetType::Text));

    healthBarBG = new FlxSprite(0, FlxG::height * 0.9);
    healthBarBG->loadGraphic(Paths::image("healthBar"));
    if (down) healthBarBG->y = 50;
    healthBarBG->screenCenter(FlxAxes::X);
    healthBarBG->scrollFactor = {0, 0};
    add(healthBarBG);

    healthBar = new FlxBar(healthBarBG->x + 4, healthBarBG->y + 4, FlxBarFillDirection::RIGHT_TO_LEFT,
                           int(healthBarBG->width - 8), int(healthBarBG->height - 8), this, "health", 0, maxhealth);
    healthBar->scrollFactor = {0, 0};
    healthBar->createFilledBar(barColour(characterList, dad->curCharacter),
                               barColour(characterList, boyfriend->curCharacter));
    add(healthBar);

    std::string mark = title + " - " + CoolUtil::difficultyFromInt(storyDifficulty).value_or("");
    if (Main::watermarks) mark += " | BW " + std::string("1.0");
    vellocEngineWatermark = new FlxText(4, healthBarBG->y + 50, 0, mark, 16);
    barTextFormat(vellocEngineWatermark, 16, FlxTextAlign::RIGHT);
    vellocEngineWatermark->scrollFactor = {0, 0};
    if (curStage == "ES2") vellocEngineWatermark->alpha = 0;
    add(vellocEngineWatermark);
    if (down) vellocEngineWatermark->y = FlxG::height * 0.9 + 45;

    scoreTxt = new FlxText(FlxG::width / 2.0 - 235, healthBarBG->y + 50, 0, "", 20);
    scoreTxt->screenCenter(FlxAxes::X);
    originalX = scoreTxt->x;
    scoreTxt->scrollFactor = {0, 0};
    barTextFormat(scoreTxt, 16, FlxTextAlign::CENTER);
    add(scoreTxt);

    const double markY = healthBarBG->y + (down ? 100 : -100);
    replayTxt = new FlxText(healthBarBG->x + healthBarBG->width / 2 - 75, markY, 0, "REPLAY", 20);
    barTextFormat(replayTxt, 42, FlxTextAlign::RIGHT);
    replayTxt->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 4, 2);
    replayTxt->scrollFactor = {0, 0};
    if (loadRep) {
        add(replayTxt);
        replayTxt->cameras = {camHUD};
    } else {
        looseObjects.emplace_back(replayTxt);
    }
    botPlayState = new FlxText(healthBarBG->x + healthBarBG->width / 2 - 75, markY, 0, "BOTPLAY", 20);
    barTextFormat(botPlayState, 42, FlxTextAlign::RIGHT);
    botPlayState->scrollFactor = {0, 0};
    botPlayState->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, 4, 2);
    if (PlayStateChangeables::botPlay && !loadRep) add(botPlayState);
    else looseObjects.emplace_back(botPlayState);

    iconP1 = new HealthIcon(SONG.get("player1").asString(), true);
    iconP1->y = healthBar->y - iconP1->height / 2;
    add(iconP1);
    std::string p2Icon = SONG.get("player2").asString();
    if (curSong == songs::cindervale) p2Icon = "vessaKnightP2Ow";
    else if (curSong == songs::murkhollow || curSong == songs::thornveil) p2Icon = "thornveil";
    iconP2 = new HealthIcon(p2Icon, false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    add(iconP2);

    for (FlxBasic* b : std::initializer_list<FlxBasic*>{strumLineNotes, notes, healthBar, healthBarBG, iconP1, iconP2,
                                                       scoreTxt, vellocEngineWatermark})
        if (b) b->cameras = {camHUD};

    const std::string lowerSong = lower(curSong);
    if (lowerSong == lower(songs::personaSolo) || lowerSong == lower(songs::personaThird) ||
        lowerSong == songs::glassmereLower) {
        trace("hiding shit");
        for (FlxBasic* b : std::initializer_list<FlxBasic*>{healthBarBG, vellocEngineWatermark, healthBar, iconP1,
                                                           iconP2, scoreTxt})
            b->visible = false;
    }
}

void PlayState::buildOverlays()
{
    auto overlay = [&](const char* image, double px, double py, bool fullScreen) {
        auto* s = new FlxSprite(px, py);
        s->loadGraphic(Paths::image(image));
        if (fullScreen) {
            s->setGraphicSize(1280, 720);
            s->setPosition(0, 0);
        }
        add(s);
        s->cameras = {vignetteCamera};
        s->alpha = 0;
        return s;
    };
    vignette = overlay("vignette", 0, 0, true);
    olVoid = overlay("Overlay_Void", 0, 0, true);
    olVoidTentacles = overlay("Overlay_Void_Tentacles", 0, 0, true);
    lumoSign = overlay("LumoSign_Activation", 400, 200, false);

    heartGroup = new FlxSpriteGroup();
    for (double hy : {-50.0, 100.0, 250.0}) {
        extraLife = new FlxSprite(1050, hy);
        extraLife->loadGraphic(Paths::image("Lives"));
        extraLife->setGraphicSize(int(extraLife->width / 2));
        heartGroup->add(extraLife);
    }
    add(heartGroup);
    heartGroup->cameras = {camHUD};
    heartGroup->visible = curSong == songs::murkhollow;

    textUnlock = new FlxText(0, FlxG::height * 0.5, FlxG::width * 0.5,
                             "Vessa Week unlocked in Freeplay \n+ an extra song!", 32);
    unlockTextFormat(textUnlock);
    add(textUnlock);
    textUnlock->cameras = {camHUD};
    textUnlock->alpha = 0;

    auto roll = [&](const std::vector<std::string>& lines) {
        auto* group = new FlxSpriteGroup();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i == 0) {
                auto* t = new FlxText(0, 200, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                group->add(t);
            } else if (i <= 6) {
                const std::string& iconId = iconArray[i - 1];
                auto* icon = new HealthIcon(iconId, false);
                auto* t = new FlxText(0, double(i) * 300 + 100, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                icon->setPosition(t->x + 240, t->y + 155);
                if (iconId == "dad") icon->y = t->y + 165;
                if (iconId == "monster" || iconId == "vessa") icon->y = t->y + 145;
                if (iconId == "gf" && icon->animation.curAnim) icon->animation.curAnim->curFrame = 1;
                group->add(icon);
                group->add(t);
            } else {
                auto* t = new FlxText(0, double(i) * 100 + 1600, FlxG::width * 0.5, lines[i], 32);
                unlockTextFormat(t);
                group->add(t);
            }
        }
        add(group);
        group->setPosition(group->x, 600);
        group->cameras = {camHUD};
        group->visible = false;
        return group;
    };
    credGroup = roll(creditText);
    credGroupES = roll(creditTextES);

    lastRemote = overlay("LastRemote_Activation", 400, 200, false);
}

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

    const double savedOffset = saved("offset").asFloat();
    const Dynamic& sections = SONG.get("notes");
    for (size_t si = 0; si < sections.size(); ++si) {
        if (sectionStart && int(si) < sectionStartPoint) continue;
        const Dynamic& section = sections.at(si);
        const bool mustHit = section.get("mustHitSection").asBool();
        for (const Dynamic& entry : section.get("sectionNotes").elements()) {
            const double daStrumTime =
                std::max(0.0, roundHalfUp(entry.at(0).asFloat()) + savedOffset + songOffset);
            const double rawLane = entry.at(1).asFloat();
            const int daNoteData = int(std::fmod(rawLane, 4));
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
            const int pieces = int(std::floor(susLength));
            for (int k = 0; k < pieces; ++k) {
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
        if (luaModchart) luaModchart->executeState("start", {Dynamic(songId(curSong))});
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
        const std::string file = pathToSm + "/" + sm->header->MUSIC;
        trace("Loading " + file);
        std::shared_ptr<const SoundData> data;
        try {
            data = SoundData::fromBytes(FileSystem::readBytes(file));
        } catch (const std::exception& e) {
            trace(std::string("Could not read the song's music, playing on without it: ") + e.what());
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

void PlayState::rebuildSongPositionBar()
{
    for (FlxBasic* old : std::initializer_list<FlxBasic*>{songPosBG, songPosBar, songName})
        if (old && contains(old)) {
            remove(old, true);
            looseObjects.emplace_back(old);
        }
    buildSongPositionBar(songLength - 1000, 1000);
}

void PlayState::buildSongPositionBar(double max, std::optional<int> divisions)
{
    const bool down = PlayStateChangeables::useDownscroll;
    const std::string title = SONG.get("song").asString();
    songPosBG = new FlxSprite(0, 10);
    songPosBG->loadGraphic(Paths::image("healthBar"));
    if (down) songPosBG->y = FlxG::height * 0.9 + 45;
    songPosBG->screenCenter(FlxAxes::X);
    songPosBG->scrollFactor = {0, 0};
    add(songPosBG);
    songPosBar = new FlxBar(songPosBG->x + 4, songPosBG->y + 4, FlxBarFillDirection::LEFT_TO_RIGHT,
                            int(songPosBG->width - 8), int(songPosBG->height - 8), this, "songPositionBar", 0, max);
    if (divisions) songPosBar->numDivisions = *divisions;
    songPosBar->scrollFactor = {0, 0};
    songPosBar->createFilledBar(0xFF808080, 0xFF00FF00);
    add(songPosBar);
    songName = new FlxText(songPosBG->x + songPosBG->width / 2 - 5.0 * double(title.size()), songPosBG->y, 0, title,
                           16);
    if (down) songName->y -= 3;
    barTextFormat(songName, 16, FlxTextAlign::RIGHT);
    songName->scrollFactor = {0, 0};
    add(songName);
    for (FlxBasic* b : std::initializer_list<FlxBasic*>{songPosBG, songPosBar, songName}) b->cameras = {camHUD};
}

void PlayState::resyncVocals()
{
    vocals->pause();
    if (FlxG::sound.music) {
        FlxG::sound.music->play();
        Conductor::songPosition = FlxG::sound.music->time();
    }
    vocals->setTime(Conductor::songPosition);
    vocals->play();
    sendPresence(detailsText + " ", "\n");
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
    if (FlxG::sound.music && songStarted &&
        (FlxG::sound.music->time() > Conductor::songPosition + 20 ||
         FlxG::sound.music->time() < Conductor::songPosition - 20))
        resyncVocals();
    stepHitEvents();
}

void PlayState::beatHit()
{
    MusicBeatState::beatHit();
    beatHitEvents();
}

void PlayState::addObject(FlxBasic* object)
{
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

void PlayState::update(double elapsed)
{
    perfectMode = false;
    for (auto& wiggle : luaWiggles)
        if (wiggle) wiggle->update(elapsed);

    if (lower(curSong) == songs::glassmereLower && vignette) vignette->alpha = 1 - health * 0.5;

    if (PlayStateChangeables::botPlay && FlxG::keys.justPressed("ONE")) camHUD->visible = !camHUD->visible;

    if (useVideo && GlobalVideo::get() && !stopUpdate && GlobalVideo::get()->ended && !removedVideo) {
        removeObject(videoSprite);
        removeFocusListeners();
        removedVideo = true;
    }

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
        for (int i = int(notesHitArray.size()) - 1; i >= 0; --i) {
            if (notesHitArray[size_t(i)] + 1000 < wall) notesHitArray.erase(notesHitArray.begin() + i);
            else break;
        }
        nps = int(notesHitArray.size());
        maxNPS = std::max(maxNPS, nps);
    }

    if (FlxG::keys.justPressed("NINE") && iconP1) iconP1->swapOldIcon();

    if (curStage == "kessar" && trainMoving && !PlayStateChangeables::Optimize) {
        trainFrameTiming += elapsed;
        if (trainFrameTiming >= 1.0 / 24.0) {
            updateTrainPos();
            trainFrameTiming = 0;
        }
    }

    MusicBeatState::update(elapsed);
    if (destroyed) return;

    if (scoreTxt) {
        scoreTxt->setText(Ratings::CalculateRanking(songScore, songScoreDef, nps, maxNPS, accuracy));
        scoreTxt->x = originalX - (double(scoreTxt->text().size()) * scoreTxt->frameHeight) / 2 + 335;
    }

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
        cannotDie = true;
        DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
        sectionStart = false;
        FlxState* next = debug && newChartingState ? newChartingState() : newMascotScreen ? newMascotScreen() : nullptr;
        if (next) {
            removeKeyListeners();
            if (luaModchart) {
                luaModchart->die();
                delete luaModchart;
                luaModchart = nullptr;
            }
            FlxG::switchState(next);
        } else {
            trace("No chart editor or mascot screen to open");
        }
    }

    if (iconP1 && iconP2 && healthBar) {
        for (HealthIcon* icon : {iconP1, iconP2}) {
            icon->setGraphicSize(int((icon->width - 150) * 0.95 + 150));
            icon->updateHitbox();
        }
        const double p = healthBar->percent();
        const double q = (100 - p) / 100;
        iconP1->x = healthBar->x + healthBar->width * q - 26;
        iconP2->x = healthBar->x + healthBar->width * q - (iconP2->width - 26);
        if (health > maxhealth) health = maxhealth;
        if (maxhealth >= 2) maxhealth = 2;
        if (iconP1->animation.curAnim) iconP1->animation.curAnim->curFrame = p < 20 ? 1 : 0;
        if (iconP2->animation.curAnim) iconP2->animation.curAnim->curFrame = p > 80 ? 1 : 0;
    } else {
        if (health > maxhealth) health = maxhealth;
        if (maxhealth >= 2) maxhealth = 2;
    }

    if (startingSong) {
        if (startedCountdown) {
            Conductor::songPosition += FlxG::elapsed * 1000;
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        Conductor::songPosition += FlxG::elapsed * 1000;
        songPositionBar = Conductor::songPosition;
        if (!paused) {
            songTime += FlxG::elapsed * 1000;
            if (Conductor::lastSongPos != Conductor::songPosition) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }
    hitClock += FlxG::elapsed * 1000;

    const Dynamic& sections = SONG.get("notes");
    const int sectionIndex = int(curStep / 16);
    if (generatedMusic && curStep >= 0 && size_t(sectionIndex) < sections.size() && dad && boyfriend && gf) {
        const Dynamic& section = sections.at(size_t(sectionIndex));
        if (luaModchart) luaModchart->setVar("mustHit", section.get("mustHitSection"));
        const double offX = luaModchart ? std::trunc(luaModchart->getVar("followXOffset", "float").asFloat()) : 0;
        const double offY = luaModchart ? std::trunc(luaModchart->getVar("followYOffset", "float").asFloat()) : 0;
        const FlxPoint dm = dad->getMidpoint();
        const FlxPoint bm = boyfriend->getMidpoint();
        const FlxPoint gm = gf->getMidpoint();
        if (!section.get("mustHitSection").asBool()) {
            if (camFollow->x != dm.x + 150) {
                if (curStage == "ES2") camFollow->setPosition(gm.x - 150, gm.y - 50);
                else if (curStage == "glassmere") camFollow->setPosition(dm.x + 150, dm.y);
                else camFollow->setPosition(dm.x + 150 + offX, dm.y - 100 + offY);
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
        if (anim == "danceLeft" || anim == "danceRight" || anim == "idle") {
            bool inRange = false, onBeat = false;
            if (curSong == songs::solvenne) {
                inRange = curBeat >= 9 && curBeat <= 143;
                onBeat = curBeat % 8 == 7;
            } else if (curSong == songs::tavvo) {
                inRange = curBeat >= 31 && curBeat <= 189 && !(curBeat >= 96 && curBeat <= 128);
                onBeat = curBeat % 4 == 2;
            }
            if (inRange && onBeat) {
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
        FlxG::camera->zoom = defaultCamZoom + (FlxG::camera->zoom - defaultCamZoom) * 0.95;
        camHUD->zoom = 1 + (camHUD->zoom - 1) * 0.95;
    }

    if (curSong == songs::drevik) {
        switch (curBeat) {
        case 16: camZooming = true; gfSpeed = 2; break;
        case 48: gfSpeed = 1; break;
        case 80: gfSpeed = 2; break;
        case 112: gfSpeed = 1; break;
        default: break;
        }
    }
    if (curSong == songs::solvenne && (curBeat == 128 || curBeat == 129 || curBeat == 130) && vocals)
        vocals->setVolume(0);
    creditRollEvents();

    if (health <= 0 && !cannotDie) {
        if (curStage == "ES3" && hearts > 0) {
            --hearts;
            health = 1;
            maxhealth = 2;
            if (heartGroup) {
                for (size_t i = 0; i < heartGroup->members().size(); ++i) {
                    FlxSprite* h = heartGroup->members()[i];
                    if (h && h->alive && h->exists) {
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

    if (!unspawnNotes.empty() && unspawnNotes.front()->strumTime - Conductor::songPosition < 3500) {
        Note* dunceNote = unspawnNotes.front();
        unspawnNotes.erase(unspawnNotes.begin());
        notes->add(dunceNote);
    }

    if (generatedMusic && notes) notes->forEachAlive([this](Note* n) { moveNote(n); });

    if (saved("cpuStrums").asBool() && cpuStrums)
        cpuStrums->forEach([](FlxSprite* spr) {
            if (spr->animation.finished()) {
                spr->animation.play("static");
                spr->centerOffsets();
            }
        });

    if (!inCutscene && songStarted) keyShit();
}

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
        openSubState(new FlxSubState());
    }
    if (clearSectionStart) sectionStart = false;
    DiscordClient::changePresence("GAME OVER -- " + SONG.get("song").asString() + " (" + storyDifficultyText + ") " +
                                      Ratings::GenerateLetterRank(accuracy),
                                  "\nAcc: " + truncated2(accuracy) + "% | Score: " + std::to_string(songScore) +
                                      " | Misses: " + std::to_string(misses),
                                  iconRPC);
}

void PlayState::retireNote(Note* note)
{
    if (!note || note->isDestroyed()) return;
    note->kill();
    const bool owned = notes && notes->contains(note);
    if (owned) notes->remove(note, true);
    note->destroy();
    if (owned) retiredNotes.emplace_back(note);
}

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
    spr->centerOffsets();
    if (spr->animation.name() == "confirm" && !startsWith(curStage, "school")) {
        spr->offset.x -= 13;
        spr->offset.y -= 13;
    }
}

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

    const int lane = std::abs(daNote->noteData) % 4;
    StrumGroup* side = daNote->mustPress ? playerStrums : strumLineNotes;
    FlxSprite* R = side && lane < side->length() ? side->members[size_t(lane)] : nullptr;
    FlxSprite* K = strumLineNotes && lane < strumLineNotes->length() ? strumLineNotes->members[size_t(lane)] : nullptr;
    const double swag = Note::swagWidth;

    if (!daNote->modifiedByLua && R) {
        const double s = FlxMath::roundDecimal(Note::scrollSpeed(), 2);
        const double d = 0.45 * (Conductor::songPosition - daNote->strumTime);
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
        const Dynamic& section = SONG.get("notes").at(size_t(std::max(0, curStep / 16)));
        if (curStep >= 0 && section.get("altAnim").asBool()) alt = "-alt";
        if (dad) dad->playAnim("sing" + dataSuffix[size_t(lane)] + alt, true);
        const auto& sanity = sanitySongs();
        if (cpuStrums && std::find(sanity.begin(), sanity.end(), lower(curSong)) != sanity.end())
            cpuStrums->forEach([this, daNote](FlxSprite* spr) {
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
            cpuStrums->forEach([this](FlxSprite* spr) { confirmOffsets(spr); });
        }
        if (luaModchart)
            luaModchart->executeState("playerTwoSing", {Dynamic(lane), Dynamic(Conductor::songPosition)});
        if (dad) dad->holdTimer = 0;
        if (SONG.get("needsVoices").asBool() && vocals) vocals->setVolume(1);
        daNote->active = false;
        retireNote(daNote);
        return;
    }

    if (!daNote->modifiedByLua && R) {
        if (daNote->mustPress) {
            daNote->visible = R->visible;
            daNote->x = R->x;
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
        daNote->x += daNote->width / 2 + 20;
        if (startsWith(curStage, "school")) daNote->x -= 11;
    }

    if (!(daNote->mustPress && daNote->tooLate)) return;

    if (daNote->isParent && daNote->noteType == "sanity")
        for (Note* c : daNote->children) c->noteType = "sanity";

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

    if (daNote->isSustainNote && daNote->wasGoodHit) {
        if (daNote->noteType == "sanity") {
            trace("DICK");
            noteDoSomething(daNote);
        }
        daNote->kill();
        if (notes->contains(daNote)) retireNote(daNote);
    } else if (loadRep && daNote->isSustainNote) {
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

// ---------------------------------------------------------------------------------------------
// Input

int PlayState::laneOfKey(const KeyboardEvent& evt) const
{
    const std::optional<std::string> name = FlxKey::toString(evt.keyCode);
    int lane = -1;
    switch (evt.keyCode) {
    case 37: lane = 0; break;
    case 40: lane = 1; break;
    case 38: lane = 2; break;
    case 39: lane = 3; break;
    default: break;
    }
    static const char* binds[] = {"leftBind", "downBind", "upBind", "rightBind"};
    if (name)
        for (int i = 0; i < 4; ++i)
            if (lower(saved(binds[i]).asString()) == lower(*name)) lane = i;
    return lane;
}

std::optional<std::string> PlayState::getKey(int charCode)
{
    for (const auto& [name, code] : FlxKey::fromStringMap())
        if (code == charCode) return name;
    return std::nullopt;
}

void PlayState::handleInput(const KeyboardEvent& evt)
{
    if (PlayStateChangeables::botPlay || loadRep || paused) return;
    const int lane = laneOfKey(evt);
    if (lane < 0) return;
    if (keys[size_t(lane)]) return;
    keys[size_t(lane)] = true;

    Ana ana(Conductor::songPosition, std::nullopt, false, "miss", lane);

    std::vector<Note*> dataNotes;
    notes->forEachAlive([&](Note* n) {
        if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && n->noteData == lane) dataNotes.push_back(n);
    });
    std::stable_sort(dataNotes.begin(), dataNotes.end(),
                     [](const Note* a, const Note* b) { return int(a->strumTime - b->strumTime) < 0; });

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
    for (Note* n : dataNotes)
        if (!n->isSustainNote) {
            coolNote = n;
            break;
        }
    if (!coolNote) {
        replayAna.anaArray.push_back(ana);
        return;
    }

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

    const double hitTime = coolNote->strumTime;
    const int hitLane = coolNote->noteData;
    const double hitSustain = coolNote->sustainLength;
    goodNoteHit(coolNote);
    ana.hit = true;
    ana.hitJudge = Ratings::CalculateRating(Conductor::songPosition - hitTime,
                                            std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
    ana.nearestNote = std::vector<double>{hitTime, double(hitLane), hitSustain};
    replayAna.anaArray.push_back(ana);
}

void PlayState::releaseInput(const KeyboardEvent& evt)
{
    const int lane = laneOfKey(evt);
    if (lane >= 0) keys[size_t(lane)] = false;
}

void PlayState::keyShit()
{
    Controls& c = controls();
    std::array<bool, 4> holdArray = {c.LEFT(), c.DOWN(), c.UP(), c.RIGHT()};
    std::array<bool, 4> pressArray = {c.LEFT_P(), c.DOWN_P(), c.UP_P(), c.RIGHT_P()};
    std::array<bool, 4> releaseArray = {c.LEFT_R(), c.DOWN_R(), c.UP_R(), c.RIGHT_R()};
    (void)releaseArray;

    if (luaModchart) {
        static const char* names[] = {"left", "down", "up", "right"};
        for (int i = 0; i < 4; ++i)
            if (pressArray[size_t(i)]) luaModchart->executeState("keyPressed", {Dynamic(names[i])});
    }

    if (PlayStateChangeables::botPlay) {
        holdArray = {false, false, false, false};
        pressArray = {false, false, false, false};
    }

    std::array<std::optional<Ana>, 4> anas;
    for (int i = 0; i < 4; ++i)
        if (pressArray[size_t(i)]) anas[size_t(i)] = Ana(Conductor::songPosition, std::nullopt, false, "miss", i);

    const bool anyHeld = std::any_of(holdArray.begin(), holdArray.end(), [](bool b) { return b; });
    if (anyHeld && generatedMusic) {
        notes->forEachAlive([&](Note* n) {
            if (n->isSustainNote && n->canBeHit && n->mustPress && n->noteData >= 0 && n->noteData < 4 &&
                holdArray[size_t(n->noteData)] && n->sustainActive) {
                if (n->noteType == "sanity") noteDoSomething(n);
                else goodNoteHit(n);
            }
        });
    }

    if (KeyBinds::gamepad && FlxG::keys.firstJustPressed() < 0) {
        const bool anyPressed = std::any_of(pressArray.begin(), pressArray.end(), [](bool b) { return b; });
        if (anyPressed && generatedMusic) {
            if (boyfriend) boyfriend->holdTimer = 0;
            std::vector<Note*> possibleNotes;
            std::array<bool, 4> taken = {false, false, false, false};
            notes->forEachAlive([&](Note* n) {
                if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && n->noteData >= 0 &&
                    n->noteData < 4 && !taken[size_t(n->noteData)]) {
                    taken[size_t(n->noteData)] = true;
                    possibleNotes.push_back(n);
                }
            });
            std::stable_sort(possibleNotes.begin(), possibleNotes.end(),
                             [](const Note* a, const Note* b) { return int(a->strumTime - b->strumTime) < 0; });
            if (!possibleNotes.empty()) {
                if (!saved("ghost").asBool())
                    for (int i = 0; i < 4; ++i)
                        if (pressArray[size_t(i)] && !taken[size_t(i)]) noteMiss(i, nullptr);
                std::array<bool, 4> hit = {false, false, false, false};
                for (Note* n : possibleNotes) {
                    const size_t l = size_t(n->noteData);
                    if (!pressArray[l] || hit[l]) continue;
                    hit[l] = true;
                    if (scoreTxt) scoreTxt->setColor(0xFFFFFF);
                    const double diff = Conductor::songPosition - n->strumTime;
                    anas[l]->hit = true;
                    anas[l]->hitJudge =
                        Ratings::CalculateRating(diff, std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
                    anas[l]->nearestNote = std::vector<double>{n->strumTime, double(n->noteData), n->sustainLength};
                    goodNoteHit(n);
                }
            }
            // No second miss for every pressed lane (it booked one for each successful hit too);
            // with nothing to take at all, each press on its empty lane is the one miss.
            if (possibleNotes.empty() && !saved("ghost").asBool())
                for (int i = 0; i < 4; ++i)
                    if (pressArray[size_t(i)]) noteMiss(i, nullptr);
        }
        if (!loadRep)
            for (auto& a : anas)
                if (a) replayAna.anaArray.push_back(*a);
    }

    notes->forEachAlive([&](Note* n) {
        const bool reached = PlayStateChangeables::useDownscroll ? n->y > strumLine->y : n->y < strumLine->y;
        if (!reached || !PlayStateChangeables::botPlay) return;
        if (!n->mustPress || !(n->canBeHit || n->tooLate) || n->noteType == "nightmare") return;
        if (loadRep) {
            const Dynamic entry = findByTime(n->strumTime);
            trace(NumberText::fromDynamic(entry));
            if (entry.isNull()) return;
            // A note the recording missed is left to pass, so that it is missed again.
            const int index = findByTimeIndex(n->strumTime);
            const Dynamic& judged = rep->replay.get("songJudgements").at(size_t(std::max(index, 0)));
            if (!judged.isString() || judged.asString() == "miss") return;
        }
        const double sustain = n->sustainLength;
        // The note is judged first and only then taken out of play.
        goodNoteHit(n);
        playerStrums->forEach([this, n](FlxSprite* spr) {
            if (spr->ID == std::abs(n->noteData)) {
                noteDoSomething(n);
                spr->animation.play("confirm", true);
            }
        });
        playerStrums->forEach([this](FlxSprite* spr) { confirmOffsets(spr); });
        if (boyfriend) boyfriend->holdTimer = sustain;
    });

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

    playerStrums->forEach([&](FlxSprite* spr) {
        if (PlayStateChangeables::botPlay || loadRep) {
            if (spr->animation.finished()) {
                spr->animation.play("static");
                spr->centerOffsets();
            }
            return;
        }
        const size_t id = size_t(spr->ID);
        const bool pressed = id < 4 && pressArray[id];
        const bool held = id < 4 && holdArray[id];
        if (pressed && spr->animation.name() != "confirm") spr->animation.play("pressed");
        if (!held) spr->animation.play("static");
        confirmOffsets(spr);
    });
}

Dynamic PlayState::findByTime(double time) const
{
    if (!rep) return Dynamic();
    for (const Dynamic& entry : rep->replay.get("songNotes").elements())
        if (entry.at(0).asFloat() == time) return entry;
    return Dynamic();
}

int PlayState::findByTimeIndex(double time) const
{
    if (!rep) return -1;
    const auto& all = rep->replay.get("songNotes").elements();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].at(0).asFloat() == time) return int(i);
    return -1;
}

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

void PlayState::noteCheck(const std::vector<bool>& controlArray, Note* note)
{
    const double noteDiff = Conductor::songPosition - note->strumTime;
    note->rating = Ratings::CalculateRating(noteDiff, std::floor(PlayStateChangeables::safeFrames / 60.0 * 1000));
    if (note->noteData >= 0 && size_t(note->noteData) < controlArray.size() && controlArray[size_t(note->noteData)])
        goodNoteHit(note, mashing > getKeyPresses(note));
}

bool PlayState::NearlyEquals(double value1, double value2, double unimportantDifference)
{
    return std::abs(FlxMath::roundDecimal(value1, 1) - FlxMath::roundDecimal(value2, 1)) < unimportantDifference;
}

// ---------------------------------------------------------------------------------------------
// Judgement

double PlayState::hitOffset(const Note* note) const
{
    if (loadRep) {
        // A played-back hit keeps the timing it was recorded with.
        const Dynamic entry = findByTime(note->strumTime);
        return entry.size() > 3 ? entry.at(3).asFloat() : 0;
    }
    // Bot play hits on the first frame past the note, up to a frame late; like its judgement
    // and its shown timing, its accuracy and its recording count the hit as on time.
    if (PlayStateChangeables::botPlay) return 0;
    return Conductor::songPosition - note->strumTime;
}

void PlayState::goodNoteHit(Note* note, bool)
{
    if (!note) return;
    const double noteDiff = hitOffset(note);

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

    if (note->rating == "miss") return;

    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), hitClock);

    if (!note->wasGoodHit) {
        if (note->isSustainNote) {
            totalNotesHit += 1;
        } else {
            popUpScore(note);
            combo += 1;
        }
        if (boyfriend && note->noteData >= 0 && note->noteData < 4)
            boyfriend->playAnim("sing" + dataSuffix[size_t(note->noteData)], true);
        if (luaModchart)
            luaModchart->executeState("playerOneSing",
                                      {Dynamic(note->noteData), Dynamic(Conductor::songPosition)});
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

void PlayState::playerConfirm(Note* note)
{
    if (!playerStrums) return;
    playerStrums->forEach([note](FlxSprite* spr) {
        if (spr->ID == std::abs(note->noteData)) spr->animation.play("confirm", true);
    });
}

void PlayState::popUpScore(Note* daNote)
{
    const double noteDiff = hitOffset(daNote);
    const double wife = EtternaFunctions::wife3(-noteDiff, Conductor::timeScale);
    if (vocals) vocals->setVolume(1);

    auto* coolText = new FlxText(0, 0, 0, std::to_string(combo), 32);
    coolText->screenCenter();
    coolText->x = FlxG::width * 0.55;
    coolText->y -= 350;
    coolText->cameras = {camHUD};
    looseObjects.emplace_back(coolText);

    const std::string daRating = daNote->rating;
    const bool glassmere = lower(curSong) == songs::glassmereLower;
    const bool mode1 = saved("accuracyMod").asInt() == 1;
    if (mode1) totalNotesHit += wife;
    int score = 350;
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

    songScore += int(roundHalfUp(score));
    songScoreDef += int(roundHalfUp(ConvertScore::convertScore(noteDiff)));

    const std::string lang = languageFolder();
    const bool school = startsWith(curStage, "school");
    const std::string prefix = school ? "weeb/pixelUI/" : "";
    const std::string suffix = school ? "-pixel" : "";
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
    rating->acceleration.y = 550;
    rating->velocity.y -= FlxG::random.int_(140, 175);
    rating->velocity.x -= FlxG::random.int_(0, 10);

    double msTiming = HelperFunctions::truncateFloat(noteDiff, 3);
    if (PlayStateChangeables::botPlay && !loadRep) msTiming = 0;
    if (loadRep) {
        const Dynamic entry = findByTime(daNote->strumTime);
        msTiming = HelperFunctions::truncateFloat(entry.at(3).asFloat(), 3);
    }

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
    comboSpr->velocity.x += FlxG::random.int_(1, 10);
    currentTimingShown->velocity.x += comboSpr->velocity.x;

    if (!hidden) add(rating);
    else looseObjects.emplace_back(rating);

    const bool aa = saved("antialiasing").asBool();
    if (school) {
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
    std::string digits = std::to_string(combo);
    while (digits.size() < 3) digits = "0" + digits;
    for (size_t d = 0; d < digits.size(); ++d) {
        auto* numScore = new FlxSprite();
        numScore->loadGraphic(Paths::image(prefix + "num" + std::string(1, digits[d]) + suffix));
        numScore->screenCenter();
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
        FlxTween::tween(numScore, {{"alpha", 0}}, 0.2,
                        {.startDelay = Conductor::crochet * 0.002,
                         .onComplete = [this, numScore](FlxTween&) { retireObject(numScore); }});
    }
    coolText->setText(digits);

    FlxWeak<PlayState> self(this);
    FlxTween::tween(rating, {{"alpha", 0}}, 0.2,
                    {.startDelay = Conductor::crochet * 0.001, .onUpdate = [self](FlxTween&) {
                         auto* s = self.get();
                         if (!s || !s->currentTimingShown) return;
                         s->currentTimingShown->alpha -= 0.02;
                         s->timeShown++;
                     }});
    FlxTween::tween(comboSpr, {{"alpha", 0}}, 0.2,
                    {.startDelay = Conductor::crochet * 0.001,
                     .onComplete = [self, coolText, comboSpr, rating](FlxTween&) {
                         coolText->destroy();
                         comboSpr->destroy();
                         auto* s = self.get();
                         if (!s) return;
                         if (s->currentTimingShown && s->timeShown >= 20) {
                             s->retireObject(s->currentTimingShown);
                             s->currentTimingShown = nullptr;
                         }
                         s->retireObject(rating);
                     }});
    curSection += 1;
}

void PlayState::noteMiss(int direction, Note* daNote)
{
    if (boyfriend && boyfriend->stunned && daNote && daNote->noteType == "normal") return;
    // A press that hit nothing has no note, and so no type.
    if (daNote && daNote->noteType == "sanity") {
        if (curStage == "ES2" || lower(curSong) == songs::glassmereLower) {
            trace("changing how sanity notes work");
            maxhealth -= maxHPtoChange;
        } else {
            maxhealth -= 0.012;
        }
    }
    if (combo > 5 && gf && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    misses++;

    if (!loadRep) {
        Dynamic entry = Dynamic::array();
        entry.push(daNote ? daNote->strumTime : Conductor::songPosition);
        entry.push(0);
        entry.push(direction);
        const double sf = rep ? rep->replay.get("sf").asFloat() : Conductor::safeFrames;
        entry.push(int(std::floor(sf / 60 * 1000)));
        saveNotes.push(entry);
        saveJudge.push("miss");
    }

    if (saved("accuracyMod").asInt() == 1) totalNotesHit -= 1;
    if (!daNote || !daNote->isSustainNote) songScore -= 10;
    if (saved("missSounds").asBool())
        FlxG::sound.play(Paths::soundRandom("missnote", 1, 3), FlxG::random.float_(0.1, 0.2));
    if (boyfriend && direction >= 0 && direction < 4)
        boyfriend->playAnim("sing" + dataSuffix[size_t(direction)] + "miss", true);
    if (luaModchart)
        luaModchart->executeState("playerOneMiss", {Dynamic(direction), Dynamic(Conductor::songPosition)});
    updateAccuracy();
}

void PlayState::noteDoSomething(Note* daNote)
{
    // Several paths of one hit may pass the same note; its effect applies once.
    if (!daNote || daNote->isDestroyed()) return;
    if (daNote->noteType == "sanity") {
        if (curStage == "ES2") {
            if (maxhealth >= 2) maxhealth = 2;
            else maxhealth += maxHPtoChange + 0.003;
        } else {
            maxhealth += daNote->isSustainNote ? 0.01 : 0.05;
            if (maxhealth >= 2) maxhealth = 2;
        }
    } else if (daNote->noteType == "nightmare") {
        trace("u ded");
        maxhealth = 0;
    }
    retireNote(daNote);
}

void PlayState::updateAccuracy()
{
    totalPlayed += 1;
    accuracy = std::max(0.0, totalNotesHit / totalPlayed * 100);
    accuracyDefault = std::max(0.0, totalNotesHitDefault / totalPlayed * 100);
}

// ---------------------------------------------------------------------------------------------
// Song end

void PlayState::endSong()
{
    removeKeyListeners();
    if (useVideo) {
        if (GlobalVideo::get()) GlobalVideo::get()->stop();
        removeFocusListeners();
        removeObject(videoSprite);
    }
    if (isStoryMode) campaignMisses = misses;

    if (loadRep) {
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
    } else if (rep) {
        rep->SaveReplay(saveNotes, saveJudge, replayAna);
    }

    if (saved("fpsCap").asFloat() > 290 && Main::current) Main::current->setFPSCap(290);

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
        if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
        if (!storyPlaylist.empty()) {
            const std::string next = lower(scoreKey(storyPlaylist.front()));
            trace("LOADING NEXT SONG");
            skipNextTransIn = true;
            skipNextTransOut = true;
            prevCamFollow = camFollow;
            if (contains(camFollow)) remove(camFollow);
            try {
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

void PlayState::endReturn()
{
    if (fReturn == "credits") {
        trace("loading credits hopefully");
        skipNextTransIn = true;
        skipNextTransOut = true;
        prevCamFollow = camFollow;
        if (contains(camFollow)) remove(camFollow);
        try {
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
        Conductor::changeBPM(102);
        if (FlxG::sound.music) {
            if (!FlxG::sound.music->playing()) FlxG::sound.music->play();
            FlxG::sound.music->cancelFade();
            FlxG::sound.music->fadeIn(1, 0, 0.8);
        }
        FlxState* menu = SongScreenLinks::newStoryMenu ? SongScreenLinks::newStoryMenu() : new TitleState();
        FlxG::switchState(menu);
    }
}

void PlayState::endCutscene(FlxBasic* box)
{
    trace("endCutscene");
    auto* blackShit = new FlxSprite(-256, -256);
    blackShit->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000);
    blackShit->scrollFactor = {0, 0};
    blackShit->alpha = 0;
    inCutscene = true;
    add(blackShit);
    camHUD->visible = false;
    FlxTween::tween(blackShit, {{"alpha", 1}}, 0.5, {.ease = FlxEase::circOut});
    if (vocals) vocals->stop();
    FlxWeak<PlayState> self(this);
    FlxWeak<FlxBasic> weakBox(box);
    FlxTimer::wait(0.5, [self, weakBox](FlxTimer&) {
        auto* s = self.get();
        if (!s) return;
        FlxBasic* b = weakBox.get();
        if (!b) {
            // No dialogue box could be made: go on as if it had closed.
            s->endReturn();
            return;
        }
        for (auto& held : s->looseObjects)
            if (held.get() == b) held.release();
        std::erase_if(s->looseObjects, [](const std::unique_ptr<FlxBasic>& p) { return !p; });
        s->add(b);
    })->setOwner(this);
}

// ---------------------------------------------------------------------------------------------
// By-name access

FlxBasic* PlayState::memberObject(std::string_view name) const
{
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
    for (const auto& [key, get] : table)
        if (key == name) return get(*this);
    return eventMemberObject(name);
}

const ReflectTable& PlayState::classTable()
{
    static const ReflectTable table = [] {
        using namespace reflect_fields;
        using P = PlayState;
        ReflectTable t("PlayState", &MusicBeatState::classTable());
        // Statics.
        global(t, "curStage", &P::curStage);
        global(t, "SONG", &P::SONG);
        global(t, "isStoryMode", &P::isStoryMode);
        global(t, "storyWeek", &P::storyWeek);
        global(t, "storyPlaylist", &P::storyPlaylist);
        global(t, "storyDifficulty", &P::storyDifficulty);
        global(t, "weekSong", &P::weekSong);
        global(t, "weekScore", &P::weekScore);
        global(t, "shits", &P::shits);
        global(t, "bads", &P::bads);
        global(t, "goods", &P::goods);
        global(t, "sicks", &P::sicks);
        global(t, "loadRep", &P::loadRep);
        global(t, "inResults", &P::inResults);
        global(t, "noteBools", &P::noteBools);
        global(t, "isSM", &P::isSM);
        global(t, "pathToSm", &P::pathToSm);
        global(t, "misses", &P::misses);
        global(t, "campaignMisses", &P::campaignMisses);
        global(t, "offsetTesting", &P::offsetTesting);
        global(t, "isRadience", &P::isRadience);
        global(t, "campaignScore", &P::campaignScore);
        global(t, "daPixelZoom", &P::daPixelZoom);
        global(t, "theFunne", &P::theFunne);
        global(t, "repPresses", &P::repPresses);
        global(t, "repReleases", &P::repReleases);
        global(t, "timeCurrently", &P::timeCurrently);
        global(t, "timeCurrentlyR", &P::timeCurrentlyR);
        global(t, "songOffset", &P::songOffset);
        global(t, "highestCombo", &P::highestCombo);
        global(t, "sectionStart", &P::sectionStart);
        global(t, "sectionStartPoint", &P::sectionStartPoint);
        global(t, "sectionStartTime", &P::sectionStartTime);
        global(t, "startTime", &P::startTime);
        global(t, "songRate", &P::songRate);
        // Members.
        field(t, "curSong", &P::curSong);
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
            t.method(name, [fn](Reflectable& o, const std::vector<Dynamic>& a) { return fn(static_cast<P&>(o), a); });
        };
        auto arg = [](const std::vector<Dynamic>& a, size_t i) -> const Dynamic& {
            static const Dynamic none;
            return i < a.size() ? a[i] : none;
        };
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
            s.noteMiss(arg(a, 0).isNull() ? 1 : arg(a, 0).asInt(), nullptr);
            return Dynamic();
        });
        method("getKey", [arg](P&, const auto& a) {
            auto name = getKey(arg(a, 0).asInt());
            return name ? Dynamic(*name) : Dynamic();
        });
        method("findByTime", [arg](P& s, const auto& a) { return s.findByTime(arg(a, 0).asFloat()); });
        method("findByTimeIndex", [arg](P& s, const auto& a) { return Dynamic(s.findByTimeIndex(arg(a, 0).asFloat())); });
        method("NearlyEquals", [arg](P&, const auto& a) {
            return Dynamic(NearlyEquals(arg(a, 0).asFloat(), arg(a, 1).asFloat(),
                                        arg(a, 2).isNull() ? 10 : arg(a, 2).asFloat()));
        });
        method("getKeyPresses", [](P& s, const auto&) { return Dynamic(s.getKeyPresses(nullptr)); });
        addEventMembers(t);
        return t;
    }();
    return table;
}
