#include "game/play/PlayFixture.h"

#include "play/Note.h"
#include "stage/BackgroundDancer.h"
#include "stage/Boyfriend.h"
#include "stage/Character.h"
#include "stage/HealthIcon.h"
#include "audio/FlxSound.h"
#include "core/FlxTimer.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxSpriteGroup.h"
#include "tween/FlxTweenManager.h"

namespace {

// The play state is built by the fixture and left standing: each test calls the event routines
// directly and advances the engine's timers and the state's tween manager by hand, so the song
// itself never moves on.
struct SongEventsTest : PlayFixture
{
    PlayState* s = nullptr;

    void SetUp() override
    {
        PlayFixture::SetUp();
        FlxG::random.resetInitialSeed(1234);
        start();
        s = play();
        ASSERT_NE(s, nullptr);
    }

    void setSaved(const char* key, bool on) { FlxG::save.data.set(key, on); }

    void beat(int b)
    {
        s->curBeat = b;
        s->curStep = b * 4;
        s->beatHitEvents();
    }

    void step(int st)
    {
        s->curStep = st;
        s->curBeat = st / 4;
        s->stepHitEvents();
    }

    static void timers(double seconds) { FlxTimerManager::globalManager().update(seconds); }
    void tweens(double seconds) { s->glorpTweens->update(seconds); }

    // The newest display object the state added.
    FlxSprite* newest() const { return dynamic_cast<FlxSprite*>(s->members.back()); }

    // An atlas of 4x4 frames named prefix + four digits, in the "shared" library.
    void addAtlas(const std::string& key, const std::vector<std::pair<std::string, std::pair<int, int>>>& runs)
    {
        const std::string base = "assets/shared/images/" + key;
        std::filesystem::create_directories((cwd.path() / base).parent_path());
        BitmapData pixels(8, 8, true, 0xFF808080);
        ASSERT_TRUE(pixels.savePNG((cwd.path() / (base + ".png")).string()));
        AssetManifest& m = libraries["shared"];
        m.name = "shared";
        m.assets.push_back({base + ".png", base + ".png", AssetType::Image, -1});
        Assets::addLibrary(m);
        std::string xml = "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        for (const auto& [prefix, range] : runs)
            for (int i = range.first; i <= range.second; ++i) {
                char digits[8];
                std::snprintf(digits, sizeof digits, "%04d", i);
                xml += "<SubTexture name=\"" + prefix + digits + "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        addFile("shared", base + ".xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    }

    void addGremlinAtlas() { addAtlas("vessa/Glorpling", {{"Glorp", {0, 11}}, {"GlorpSucc", {12, 60}}}); }

    // Runs a sprite's animation until it is no longer `anim` or has finished.
    static void finishAnimation(FlxSprite* spr, const std::string& anim)
    {
        for (int i = 0; i < 400 && spr->animation.name() == anim && !spr->animation.finished(); ++i)
            spr->update(1.0 / 120);
        spr->update(1.0 / 120);
    }
};

// ---------------------------------------------------------------------------------------------
// Beat hook

TEST_F(SongEventsTest, CameraBumpsFollowTheSongRulesAndTheZoomCap)
{
    struct Case
    {
        const char* song;
        int beat;
        double zoom;
        bool camzoom, zooming;
        double expectZoom;  // the HUD gains twice what the game camera gains
    };
    const Case cases[] = {
        {"Play Fixture", 4, 1.05, true, true, 1.095},   // three regular bumps
        {"Play Fixture", 4, 1.34, true, true, 1.355},   // only the first fits under the cap
        {"Play Fixture", 4, 1.05, false, true, 1.05},   // setting off
        {"Play Fixture", 4, 1.05, true, false, 1.05},   // zooming not yet on
        {"Play Fixture", 5, 1.05, true, true, 1.05},    // not a multiple of 4
        {"Hushgrove", 112, 1.05, true, true, 1.11},     // one extra bump first
        {"Hushgrove", 113, 1.05, true, true, 1.065},    // extra bump alone
        {"Tavvo", 127, 1.05, true, true, 1.065},
        {"Tavvo", 192, 1.05, true, true, 1.095},        // past its range: regular only
        {"Pulsewick", 144, 1.05, true, true, 1.11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song) + " beat " + std::to_string(c.beat));
        s->curSong = c.song;
        setSaved("camzoom", c.camzoom);
        s->camZooming = c.zooming;
        FlxG::camera->zoom = c.zoom;
        s->camHUD->zoom = 1;
        beat(c.beat);
        EXPECT_NEAR(FlxG::camera->zoom, c.expectZoom, 1e-9);
        EXPECT_NEAR(s->camHUD->zoom, 1 + (c.expectZoom - c.zoom) * 2, 1e-9);
    }
}

TEST_F(SongEventsTest, PlayedBeatBumpsBeforeTheFrameEasesTheZoomBack)
{
    setSaved("camzoom", true);
    runTo(1700);
    s->camZooming = true;
    const double rest = s->defaultCamZoom;
    double before = FlxG::camera->zoom;
    for (int guard = 0; guard < 200 && s->curBeat < 4; ++guard) {
        before = FlxG::camera->zoom;
        driver->step(1);
    }
    ASSERT_EQ(s->curBeat, 4);
    // Three bumps on the beat, then one easing step of the same frame.
    EXPECT_NEAR(FlxG::camera->zoom, rest + (before + 0.045 - rest) * 0.95, 1e-9);
}

TEST_F(SongEventsTest, NotesSortByHeightTempoChangesAndIconsGrow)
{
    // Notes: descending y without downscroll, ascending with it.
    std::vector<Note*> mine;
    for (double y : {30.0, 10.0, 20.0}) {
        auto* n = new Note(0, 0);
        n->y = y;
        s->notes->add(n);
        mine.push_back(n);
    }
    auto heights = [&] {
        std::vector<double> out;
        for (Note* n : s->notes->members)
            if (std::find(mine.begin(), mine.end(), n) != mine.end()) out.push_back(n->y);
        return out;
    };
    PlayStateChangeables::useDownscroll = false;
    beat(1);
    EXPECT_EQ(heights(), (std::vector<double>{30, 20, 10}));
    PlayStateChangeables::useDownscroll = true;
    beat(1);
    EXPECT_EQ(heights(), (std::vector<double>{10, 20, 30}));
    PlayStateChangeables::useDownscroll = false;

    // A section that changes the tempo applies it on each of its beats; others leave it.
    Dynamic& section = PlayState::SONG.find("notes")->mutableElements()[1];
    section.set("changeBPM", true);
    section.set("bpm", 150);
    beat(3);  // section 0
    EXPECT_EQ(Conductor::bpm, 120);
    beat(4);  // section 1
    EXPECT_EQ(Conductor::bpm, 150);
    EXPECT_EQ(Conductor::crochet, 400);
    Conductor::changeBPM(120);
    beat(5);
    EXPECT_EQ(Conductor::bpm, 150);
    beat(400);  // past the chart: nothing
    EXPECT_EQ(Conductor::bpm, 150);

    s->iconP1->makeGraphic(150, 150);
    s->iconP2->makeGraphic(151, 150);
    beat(6);
    EXPECT_EQ(s->iconP1->width, 180);
    EXPECT_NEAR(s->iconP2->width, 181, 1e-9);
    EXPECT_NEAR(s->iconP2->height, 150.0 * 181 / 151, 1e-9);
}

TEST_F(SongEventsTest, DancesAndCheersComeInTheirOrder)
{
    // One-frame animations, so that every play shows in the animation name.
    auto give = [](Character* c, std::initializer_list<const char*> names) {
        c->makeGraphic(4, 4);
        for (const char* n : names) c->animation.add(n, {0}, 24, false);
    };
    give(PlayState::boyfriend, {"idle", "hey", "singLEFT", "scared"});
    give(PlayState::gf, {"danceLeft", "danceRight", "cheer"});
    give(PlayState::dad, {"idle", "danceLeft", "danceRight", "cheer", "tessikA", "nimbetHic", "singUP"});
    Character* bf = PlayState::boyfriend;
    Character* gf = PlayState::gf;
    Character* dad = PlayState::dad;

    // The first song of week 1: the player's "hey" and the dancer's cheer come after their
    // beat dance, so they are what shows.
    s->curSong = "Solvenne";
    beat(8);
    EXPECT_EQ(bf->animation.name(), "hey");
    EXPECT_EQ(gf->animation.name(), "cheer");
    beat(40);
    EXPECT_EQ(bf->animation.name(), "idle");
    EXPECT_EQ(gf->animation.name(), "cheer");
    beat(41);
    EXPECT_EQ(gf->animation.name().substr(0, 5), "dance");
    EXPECT_EQ(bf->animation.name(), "idle");

    // A singing player keeps singing; the idle waits for a multiple of idleBeat.
    s->curSong = "Play Fixture";
    bf->playAnim("singLEFT");
    dad->playAnim("singUP");
    beat(2);
    EXPECT_EQ(bf->animation.name(), "singLEFT");
    EXPECT_EQ(dad->animation.name(), "singUP");
    bf->playAnim("hey");
    beat(3);
    EXPECT_EQ(bf->animation.name(), "hey");
    beat(4);
    EXPECT_EQ(bf->animation.name(), "idle");
    EXPECT_EQ(dad->animation.name(), "singUP");

    // The tutorial: the dancer opponent sways by beat and cheers with the player.
    PlayState::SONG.set("song", "Tutorial");
    s->curSong = "Tutorial";
    dad->curCharacter = "gf";
    dad->animOffsets["danceLeft"] = {0, 0};
    dad->animOffsets["danceRight"] = {0, 0};
    beat(31);
    EXPECT_EQ(bf->animation.name(), "hey");
    EXPECT_EQ(dad->animation.name(), "cheer");
    beat(23);  // before the cheering part
    EXPECT_EQ(dad->animation.name().substr(0, 5), "dance");
    beat(90);
    EXPECT_EQ(dad->animation.name(), "cheer");

    // The haunted opponent's specials.
    PlayState::SONG.set("song", "Wispmire");
    s->curSong = "Wispmire";
    dad->curCharacter = "spooky";
    beat(39);
    EXPECT_EQ(dad->animation.name(), "tessikA");
    beat(55);
    EXPECT_EQ(dad->animation.name(), "nimbetHic");
}

TEST_F(SongEventsTest, TrainStageCooldownLightsAndLightning)
{
    PlayState::curStage = "kessar";
    s->kessarCityLights = new FlxTypedGroup<FlxSprite>();
    for (int i = 0; i < 5; ++i) {
        auto* light = new FlxSprite();
        light->visible = false;
        s->kessarCityLights->add(light);
    }
    s->add(s->kessarCityLights);

    // Without distractions the cooldown never grows and no train starts, draws or not.
    setSaved("distractions", false);
    for (int b = 1; b <= 200; ++b) beat(b);
    EXPECT_EQ(s->trainCooldown, 0);
    EXPECT_FALSE(s->trainMoving);
    for (FlxSprite* l : s->kessarCityLights->members) EXPECT_FALSE(l->visible);

    // With them: one light on every fourth beat, and a train comes once the cooldown passes 8.
    setSaved("distractions", true);
    int started = 0;
    for (int b = 1; b <= 400 && !s->trainMoving; ++b) {
        const int before = s->trainCooldown;
        beat(b);
        if (s->trainMoving) {
            ++started;
            EXPECT_EQ(b % 8, 4);
            EXPECT_GT(before + 1, 8);
            EXPECT_GE(s->trainCooldown, -4);
            EXPECT_LE(s->trainCooldown, 0);
        }
        if (b % 4 == 0) {
            int lit = 0;
            for (FlxSprite* l : s->kessarCityLights->members) lit += l->visible ? 1 : 0;
            EXPECT_EQ(lit, 1);
            EXPECT_TRUE(s->kessarCityLights->members[size_t(s->curLight)]->visible);
        }
    }
    EXPECT_EQ(started, 1);

    // Lightning: not before the wait is over, and not with distractions off.
    PlayState::curStage = "spooky";
    s->isHalloween = true;
    s->lightningStrikeBeat = 0;
    s->lightningOffset = 8;
    setSaved("distractions", false);
    for (int b = 1; b <= 300; ++b) beat(b);
    EXPECT_EQ(s->lightningStrikeBeat, 0);
    setSaved("distractions", true);
    int strikes = 0;
    for (int b = 1; b <= 300; ++b) {
        const int last = s->lightningStrikeBeat, wait = s->lightningOffset;
        beat(b);
        if (s->lightningStrikeBeat != last) {
            ++strikes;
            EXPECT_GT(b, last + wait);
            EXPECT_EQ(s->lightningStrikeBeat, b);
            EXPECT_GE(s->lightningOffset, 8);
            EXPECT_LE(s->lightningOffset, 24);
        }
    }
    EXPECT_GT(strikes, 2);
}

TEST_F(SongEventsTest, ClosingAnOverlayResumesOnlyWhatAPauseStopped)
{
    s->startTimer = FlxTimer::create();
    s->startTimer->start(5, {}, 1);
    s->startTimer->active = false;

    // Not paused: nothing changes.
    s->closeSubStateEvents();
    EXPECT_FALSE(s->startTimer->active);

    s->paused = true;
    s->closeSubStateEvents();
    EXPECT_FALSE(s->paused);
    EXPECT_TRUE(s->startTimer->active);
    s->startTimer->cancel();
}

// ---------------------------------------------------------------------------------------------
// Step events

TEST_F(SongEventsTest, StepEventsFadeOverlaysAndChangeHealth)
{
    s->curSong = "Skyreach";
    step(928);
    FlxTweenManager::globalManager().update(7);
    EXPECT_GT(s->vignette->alpha, 0.5);
    EXPECT_LT(s->vignette->alpha, 1);
    FlxTweenManager::globalManager().update(7);
    EXPECT_EQ(s->vignette->alpha, 1);

    s->curSong = "Murk Hollow";
    s->heartGroup->visible = true;
    step(5520);
    EXPECT_FALSE(s->heartGroup->visible);
    s->health = 0.3;
    s->maxhealth = 1.2;
    step(5804);
    EXPECT_EQ(s->health, 1);
    EXPECT_EQ(s->maxhealth, 2);
    step(5808);
    EXPECT_TRUE(s->heartGroup->visible);

    s->curSong = "Glassmere Stained Heart";
    TraceCapture traces;
    step(1);
    EXPECT_EQ(s->maxHPtoChange, 0.011);
    EXPECT_TRUE(traces.contains("bye health"));
}

TEST_F(SongEventsTest, MascotSongGuardsItsGrabsButRunsItsTimersOnEveryStep)
{
    s->curSong = "Thornveil";
    FlxTimerManager::globalManager().clear();
    step(4);
    EXPECT_EQ(s->maxHPtoChange, 0.025);
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 4);

    const int before = s->length();
    step(1158);
    EXPECT_EQ(s->length(), before + 1);  // the grab's sprite
    EXPECT_TRUE(s->grabbed);
    EXPECT_TRUE(s->glorpSquad1);
    s->maxHPtoChange = 0;
    step(1158);  // the same step again, after a rewind
    EXPECT_EQ(s->length(), before + 1);
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 12);

    step(4196);
    EXPECT_EQ(s->maxHPtoChange, 0.012);
    step(5252);
    EXPECT_TRUE(s->glorpSquad1 && s->glorpSquad4);
    FlxTimerManager::globalManager().clear();
}

TEST_F(SongEventsTest, SquadTimersSendOneMascotPerSquadAndRespectPauses)
{
    FlxTimerManager::globalManager().clear();
    // No squad: the timers fire and end.
    int before = s->length();
    s->startGlorpTimers();
    timers(10);
    EXPECT_EQ(s->length(), before);
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 0);

    // Paused, or pausing not allowed: nothing sent, lock unchanged, not restarted.
    s->glorpSquad1 = s->glorpSquad2 = s->glorpSquad4 = s->glorpHPSquad1 = true;
    for (int pass = 0; pass < 2; ++pass) {
        s->paused = pass == 0;
        s->canPause = pass == 0;
        s->startGlorpTimers();
        timers(10);
        EXPECT_EQ(s->length(), before);
        EXPECT_FALSE(s->pause1 || s->pause2 || s->pause4 || s->pause5);
        EXPECT_EQ(FlxTimerManager::globalManager().size(), 0);
    }
    s->paused = false;
    s->canPause = true;

    // Two steps' timers firing together: one mascot per squad, then the locks hold.
    s->startGlorpTimers();
    s->startGlorpTimers();
    timers(10);
    EXPECT_EQ(s->length(), before + 4);
    EXPECT_TRUE(s->pause1 && s->pause2 && s->pause4 && s->pause5);
    // Restarted timers and the four lock clears.
    EXPECT_EQ(FlxTimerManager::globalManager().size(), 8);
    timers(10);
    EXPECT_FALSE(s->pause1 || s->pause2 || s->pause4 || s->pause5);
    FlxTimerManager::globalManager().clear();
}

TEST_F(SongEventsTest, CreditsRollStartsOnce)
{
    s->curSong = "Tovelline";
    s->curStep = 1;
    const size_t running = s->glorpTweens->size();
    for (int frame = 0; frame < 5; ++frame) s->creditRollEvents();
    EXPECT_EQ(s->glorpTweens->size(), running + 1);
    EXPECT_TRUE(s->credGroup->visible);
    EXPECT_TRUE(s->cannotDie);
}

// ---------------------------------------------------------------------------------------------
// Mascot flights

TEST_F(SongEventsTest, GroundMascotWalksThereAndBackAndLeaves)
{
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "downscroll" : "upscroll");
        setSaved("downscroll", down);
        const double line = s->strumLine->y;
        s->sendoutGlorp(0, 3);
        FlxSprite* g = newest();
        FlxWeak<FlxSprite> weak(g);
        EXPECT_EQ(g->x, 1100);
        EXPECT_EQ(g->y, line + (down ? 150 : -150));
        EXPECT_EQ(g->cameras, std::vector<FlxCamera*>{s->camHUD});
        tweens(0.7);
        EXPECT_EQ(g->y, line - 50);
        tweens(3);
        EXPECT_EQ(g->x, 550);
        EXPECT_TRUE(g->flipX);  // turned for the walk back
        tweens(3);
        EXPECT_EQ(g->x, 1100);
        tweens(0.7);
        EXPECT_FALSE(weak);  // gone from the state
    }
}

TEST_F(SongEventsTest, FlyingMascotsCurveUpOrDownAndDrawTheirDelay)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        s->sendoutGlorp(type, 4);
        FlxSprite* g = newest();
        FlxWeak<FlxSprite> weak(g);
        EXPECT_EQ(g->x, 2000);
        tweens(0.7);
        EXPECT_EQ(g->x, 1100);
        const double y = g->y;
        EXPECT_GE(y, 200);
        EXPECT_LE(y, 400);
        tweens(2);  // half way along the curve: pulled toward its control point
        if (type == 1) EXPECT_GT(g->y, y);
        else EXPECT_LT(g->y, y);
        tweens(2);
        EXPECT_EQ(g->x, 550);
        EXPECT_EQ(g->y, y);
        tweens(4);
        EXPECT_EQ(g->x, 1100);
        tweens(0.7);
        EXPECT_FALSE(weak);
    }

    // No delay: each long stage lasts a whole number of seconds from 2 to 10.
    for (int run = 0; run < 5; ++run) {
        s->sendoutGlorp(0, 0);
        FlxSprite* g = newest();
        tweens(0.7);
        int seconds = 0;
        while (g->x != 550 && seconds < 12) {
            tweens(1);
            ++seconds;
        }
        EXPECT_GE(seconds, 2);
        EXPECT_LE(seconds, 10);
    }
}

// ---------------------------------------------------------------------------------------------
// The grab

TEST_F(SongEventsTest, GrabDrainsHealthLinearlyOnceTheGrabAnimationEnds)
{
    addGremlinAtlas();
    s->health = 1.6;
    s->doGremlin(40, 3);
    FlxSprite* g = newest();
    FlxWeak<FlxSprite> weak(g);
    EXPECT_TRUE(s->grabbed);
    EXPECT_EQ(g->animation.name(), "come");
    EXPECT_EQ(g->y, s->healthBarBG->y + 150);
    tweens(0.7);
    EXPECT_EQ(g->y, s->healthBarBG->y - 120);
    EXPECT_EQ(g->animation.name(), "grab");

    // Nothing drains while the grab animation plays.
    s->health = 1.7;
    tweens(0.2);
    EXPECT_EQ(s->health, 1.7);
    finishAnimation(g, "grab");
    EXPECT_EQ(g->animation.name(), "hold");

    tweens(1.5);
    EXPECT_NEAR(s->health, 1.6 + 0.5 * (0.64 - 1.6), 1e-9);
    s->health = 2;  // a hit meanwhile changes nothing
    tweens(1.5);
    EXPECT_NEAR(s->health, 0.64, 1e-9);
    EXPECT_FALSE(s->grabbed);
    // The bar's mark of the end value: 0.64 of 2 is 32 %.
    EXPECT_NEAR(g->x, s->healthBar->x + 200 + s->healthBar->width * 0.68 - 26 - 75, 1e-9);
    EXPECT_EQ(g->animation.name(), "release");
    finishAnimation(g, "release");
    tweens(0.5);
    EXPECT_FALSE(weak);
}

TEST_F(SongEventsTest, GrabEndPointsFloorAndInterruption)
{
    struct Case
    {
        int percent, seconds;
        double start, expect;
    };
    // A fifth over 21 s; a drain to nothing stops at 0.1.
    for (const Case& c : {Case{20, 21, 1.5, 0.3}, Case{0, 2, 1.0, 0.1}}) {
        s->health = c.start;
        s->doGremlin(c.percent, c.seconds);  // no art: each animation stage goes on at once
        tweens(0.7);
        tweens(c.seconds);
        EXPECT_NEAR(s->health, c.expect, 1e-9);
        EXPECT_FALSE(s->grabbed);
    }

    // A doomed player is held at 0.
    s->health = 1;
    s->shouldBeDead = true;
    s->doGremlin(50, 2);
    tweens(0.7);
    tweens(1);
    EXPECT_EQ(s->health, 0);
    tweens(1);
    s->shouldBeDead = false;

    // Interrupted: the drain stops where it was, and the mascot goes at the end.
    addGremlinAtlas();
    s->health = 2;
    s->doGremlin(50, 2);
    FlxSprite* g = newest();
    FlxWeak<FlxSprite> weak(g);
    tweens(0.7);
    finishAnimation(g, "grab");
    tweens(1);
    EXPECT_NEAR(s->health, 1.5, 1e-9);
    s->interupt = true;
    tweens(0.5);
    EXPECT_NEAR(s->health, 1.5, 1e-9);
    EXPECT_EQ(g->animation.name(), "release");
    tweens(0.5);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(s->grabbed);

    // A lasting grab ignores the interruption and takes the damage taken on top at its end.
    s->health = 2;
    s->totalDamageTaken = 0.8;
    s->doGremlin(50, 2, true);
    g = newest();
    tweens(0.7);
    finishAnimation(g, "grab");
    tweens(1);
    s->interupt = true;
    tweens(0.5);
    EXPECT_NEAR(s->health, 1.25, 1e-9);
    tweens(0.5);
    EXPECT_NEAR(s->health, 1 - 0.8, 1e-9);
    EXPECT_EQ(g->animation.name(), "release");
    s->interupt = false;
}

// ---------------------------------------------------------------------------------------------
// Stage props

TEST_F(SongEventsTest, FastCarDrivesAndWaitsAgain)
{
    s->fastCar = new FlxSprite(-12600, 160);
    s->add(s->fastCar);
    FlxTimerManager::globalManager().clear();

    setSaved("distractions", false);
    s->fastCarDrive();
    EXPECT_TRUE(s->fastCarCanDrive);
    EXPECT_EQ(s->fastCar->velocity.x, 0);

    setSaved("distractions", true);
    s->fastCarDrive();
    EXPECT_FALSE(s->fastCarCanDrive);
    const double perFrame = s->fastCar->velocity.x * FlxG::elapsed / 3;
    EXPECT_GE(perFrame, 170 - 1e-6);
    EXPECT_LE(perFrame, 220 + 1e-6);
    timers(2);
    EXPECT_TRUE(s->fastCarCanDrive);
    EXPECT_EQ(s->fastCar->x, -12600);
    EXPECT_GE(s->fastCar->y, 140);
    EXPECT_LE(s->fastCar->y, 250);
    EXPECT_EQ(s->fastCar->velocity.x, 0);
}

TEST_F(SongEventsTest, TrainPassesEightTimesThenWaits)
{
    s->kessarTrain = new FlxSprite(2000, 360);
    s->add(s->kessarTrain);
    s->trainSound = new FlxSound();
    s->trainSound->loadEmbedded("songs:assets/songs/play-fixture/Inst.ogg");
    FlxG::sound.list.add(s->trainSound);

    setSaved("distractions", false);
    s->trainStart();
    EXPECT_FALSE(s->trainMoving);
    EXPECT_FALSE(s->trainSound->playing());

    setSaved("distractions", true);
    s->trainStart();
    EXPECT_TRUE(s->trainMoving);
    ASSERT_TRUE(s->trainSound->playing());
    s->trainSound->setTime(1000);
    s->trainStart();  // already playing: not restarted
    EXPECT_GE(s->trainSound->time(), 1000);

    s->updateTrainPos();
    EXPECT_FALSE(s->startedMoving);
    EXPECT_EQ(s->kessarTrain->x, 2000);

    s->trainSound->setTime(4700);
    int passes = 0, calls = 0;
    while (s->trainMoving && calls < 1000) {
        const int cars = s->trainCars;
        s->updateTrainPos();
        ++calls;
        if (s->trainMoving && s->trainCars != cars) {
            ++passes;
            EXPECT_EQ(s->kessarTrain->x, -1150);
        }
    }
    EXPECT_EQ(passes, 8);
    EXPECT_FALSE(s->trainMoving || s->startedMoving || s->trainFinishing);
    EXPECT_EQ(s->trainCars, 8);
    EXPECT_EQ(s->kessarTrain->x, FlxG::width + 200);
    s->trainSound->stop();
}

TEST_F(SongEventsTest, BackgroundVideoLiesBehindTheSingersAndListensForFocus)
{
    const size_t listeners = FlxG::window.onFocusOut.size();
    s->backgroundVideo("assets/videos/intro.webm");
    EXPECT_TRUE(s->useVideo);
    ASSERT_NE(s->videoSprite, nullptr);
    auto at = [&](FlxBasic* b) { return std::find(s->members.begin(), s->members.end(), b) - s->members.begin(); };
    EXPECT_LT(at(s->videoSprite), at(PlayState::gf));
    EXPECT_LT(at(PlayState::gf), at(PlayState::boyfriend));
    EXPECT_LT(at(PlayState::boyfriend), at(PlayState::dad));
    EXPECT_EQ(FlxG::window.onFocusOut.size(), listeners + 1);
    s->backgroundVideo("assets/videos/intro.webm");  // a second video keeps the one listener
    EXPECT_EQ(FlxG::window.onFocusOut.size(), listeners + 1);
}

TEST_F(SongEventsTest, EventRoutinesAreReachableByName)
{
    ReflectTable table("PlayState", &MusicBeatState::classTable());
    PlayState::addEventMembers(table);
    const ReflectTable::Method* grab = table.findMethod("doGremlin");
    ASSERT_NE(grab, nullptr);
    s->health = 1;
    (*grab)(*s, {Dynamic(50), Dynamic(1)});
    EXPECT_TRUE(s->grabbed);
    s->trainCars = 2;
    (*table.findMethod("trainReset"))(*s, {});
    EXPECT_EQ(s->trainCars, 8);
    EXPECT_NE(table.findGetter("creditRollStarted"), nullptr);
}

}  // namespace
