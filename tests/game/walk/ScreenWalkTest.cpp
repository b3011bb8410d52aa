#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/walk/ScreenWalk.h"

#include "app/Alphabet.h"
#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "editor/ChartingState.h"
#include "menus/Credits.h"
#include "menus/Disclaimer.h"
#include "menus/FreeplayState.h"
#include "menus/LoadReplayState.h"
#include "menus/MainMenuState.h"
#include "menus/SetLanguage.h"
#include "menus/StoryMenuState.h"
#include "menus/TestMenu.h"
#include "menus/TitleState.h"
#include "options/GameplayCustomizeState.h"
#include "options/KeyBindMenu.h"
#include "options/OptionsMenu.h"
#include "play/Note.h"
#include "play/PlayState.h"
#include "screens/OFLSprite.h"
#include "screens/ResultsScreen.h"
#include "stage/DialogueBox.h"
#include "stage/HealthIcon.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "graphics/FPS.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxSprite.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"
#include "util/FileSystem.h"
#include "util/Json.h"
#include "ui/FlxUI.h"

namespace {


// A state of the saved settings a player plays in, and the screens it changes.
struct SettingsRow
{
    const char* name;  // "" for the defaults
    std::vector<std::pair<const char*, Dynamic>> saved;
    bool menus;  // the menus, the story week and the editor too, not only the free-play song
    const char* song = "Solvenne";  // the free-play song walked
};

const SettingsRow settingsRows[] = {
    {"", {}, true},
    // On a stage whose camera zooms in past 1 (week 2's), which moves the game camera's texts.
    {"botplay", {{"botplay", true}}, false, "Wispmire"},
    // With the counter on, the score line is at its longest (see the play walk).
    {"nps", {{"npsDisplay", true}}, false},
    {"fps", {{"fps", true}}, true},
    {"downscroll", {{"downscroll", true}}, false},
};

struct WalkCase
{
    const char* language;
    const SettingsRow* row;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.language << (c.row->name[0] ? std::string(", ") + c.row->name : "");
}

// Frames while a song plays: the play state takes one update a frame, and its icons and zooms
// ease back by a share of the way each update, at about the pace a player's screen draws.
constexpr double songFrame = 1.0 / 60;

// The game over its generated content, in the saved language and settings row, with the screens
// linked as at start-up and the frame-rate counter made as at start-up, in a temporary working
// directory with replays of two songs.
struct ScreenWalkTest : ::testing::TestWithParam<WalkCase>
{
    TempCwd cwd;
    std::filesystem::path content = BW_CONTENT_DIR;
    Main main;

    void SetUp() override
    {
        if (!std::filesystem::exists(content / "manifest" / "shared.json"))
            GTEST_SKIP() << "no generated content in " << content;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ManifestResources::init(content.string() + "/");
        ManifestResources::preload();
        Paths::currentLevel.reset();
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        main.fpsCounter = std::make_unique<FPS>(10, 3, 0xFFFFFF);
        bindSave();
        KeyBinds::keyCheck();
        PlayerSettings::init();
        PlayerSettings::player1->controls.loadKeyBinds();
        Main::linkScreens();
        TitleState::initialized = false;
        MainMenuState::firstStart = true;
        MainMenuState::finishedFunnyMove = false;
        Main::watermarks = true;
        Conductor::reset();
        resetPlay();
        std::filesystem::create_directories(Replay::folder);
        // Dialogue backgrounds are read by their path from the game's folder.
        std::filesystem::create_directory_symlink(content / "assets" / "dialogue", cwd.path() / "assets" / "dialogue");
    }

    void TearDown() override
    {
        FlxSprite::quadDrawn = nullptr;
        driver.reset();
        resetPlay();
        PlayerSettings::reset();
        FlxTransitionableState::defaultTransIn.reset();
        FlxTransitionableState::defaultTransOut.reset();
        FlxG::save.close();
        FlxSave::setDataDirectory("");
        Paths::currentLevel.reset();
        Assets::init();
    }

    static void resetPlay()
    {
        PlayState::SONG = Dynamic();
        PlayState::isStoryMode = false;
        PlayState::storyPlaylist.clear();
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
        PlayState::loadRep = false;
        PlayState::rep.reset();
        PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = PlayState::misses = 0;
        PlayStateChangeables::botPlay = false;
        StoryMenuState::weekUnlocked = {true, true, true, true, true};
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
    }

    // The settings of the row in the language walked; every screen starts from them.
    void bindSave()
    {
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        const std::string language = GetParam().language;
        FlxG::save.data.set("vessaLanguage", language);
        FlxG::save.data.set("languageINT", language == "ENGLISH" ? 0 : language == "JAPANESE" ? 1 : 2);
        for (const auto& [key, value] : GetParam().row->saved) FlxG::save.data.set(key, value);
        main.toggleFPS(FlxG::save.data.get("fps").asBool());
    }

    // One driver for the walk: a real offscreen window, made once.
    std::unique_ptr<HeadlessDriver> driver;

    HeadlessDriver& start()
    {
        if (!driver) {
            HeadlessDriver::Options o;
            o.offscreenGL = true;
            driver = std::make_unique<HeadlessDriver>(new FlxState, o);
            driver->step(1);
        }
        return *driver;
    }

    // Switches to a new screen of that kind, from the row's settings, and lets it run.
    template <class Screen>
    HeadlessDriver* open(double seconds, double frame = 1.0 / 12)
    {
        start();
        bindSave();
        FlxG::switchState(new Screen);
        settle(*driver, seconds, frame);
        return driver.get();
    }

    // Runs until the screen of that kind is the current state (at most `seconds`).
    template <class Screen>
    Screen* reach(double seconds, double frame = 1.0 / 12)
    {
        for (double t = 0; t < seconds && !dynamic_cast<Screen*>(driver->state()); t += frame) driver->step(1, frame);
        return dynamic_cast<Screen*>(driver->state());
    }

    void walkMenus(ScreenWalk& walk);
    void walkOptions(ScreenWalk& walk);
    void walkOtherScreens(ScreenWalk& walk);
    void walkFreeplaySong(ScreenWalk& walk);
    void walkStoryWeek(ScreenWalk& walk);
    void walkEditor(ScreenWalk& walk);
};

void ScreenWalkTest::walkMenus(ScreenWalk& walk)
{
    {  // the title: an intro line, then the logo once its flash is over
        auto d = open<TitleState>(3.2);
        walk.capture(*d, "title-intro");
        press(*d, FlxKey::ENTER, 0.5);
        settleUntilStill(*d, 5);
        walk.capture(*d, "title");
    }
    {
        auto d = open<SetLanguage>(2.0);
        walk.capture(*d, "language");
    }
    {
        auto d = open<Disclaimer>(0.5);
        walk.capture(*d, "disclaimer");
    }
    {
        auto d = open<MainMenuState>(1.5);
        walk.capture(*d, "main-menu");
    }
    {
        auto d = open<StoryMenuState>(1.0);
        auto* story = dynamic_cast<StoryMenuState*>(d->state());
        ASSERT_NE(story, nullptr);
        const int weeks = int(StoryMenuState::weekData().size());
        for (int w = 0; w < weeks; ++w) {
            walk.capture(*d, "story-week" + std::to_string(w));
            press(*d, FlxKey::DOWN, 0.6);
        }
    }
    {
        auto d = open<FreeplayState>(1.0);
        walk.capture(*d, "freeplay");
        press(*d, FlxKey::UP, 0.6);  // the last song, with the longest name
        walk.capture(*d, "freeplay-last");
    }
}

void ScreenWalkTest::walkOptions(ScreenWalk& walk)
{
    // The categories, every page with every item's help line, the key binding.
    auto d = open<OptionsMenu>(2.5);
    auto* options = dynamic_cast<OptionsMenu*>(d->state());
    ASSERT_NE(options, nullptr);
    walk.capture(*d, "options");
    const std::vector<std::string> pages = {"gameplay", "appearance", "misc", "saves"};
    for (size_t page = 0; page < pages.size(); ++page) {
        press(*d, FlxKey::ENTER, 0.6);
        const int rows = options->grpControls->length();
        for (int row = 0; row < rows; ++row) {
            walk.capture(*d, "options-" + pages[page] + "-" + std::to_string(row), row == 0 || row == rows - 1);
            press(*d, FlxKey::DOWN, 0.2);
        }
        press(*d, FlxKey::ESCAPE, 0.3);
        for (size_t k = 0; k <= page; ++k) press(*d, FlxKey::DOWN, 0.1);
    }
    options->openSubState(new KeyBindMenu());
    settle(*d, 1.0);
    walk.capture(*d, "key-binding");
    // Nothing of the options screen's rows shows through behind the key list.
    for (const DrawnText& t : walk.texts)
        EXPECT_FALSE(dynamic_cast<const Alphabet*>(t.sprite)) << named(t) << " behind the key list";
}

void ScreenWalkTest::walkOtherScreens(ScreenWalk& walk)
{
    {
        auto d = open<GameplayCustomizeState>(1.5);
        walk.capture(*d, "layout");
    }
    {  // the replay list, with one replay of a short name and one of the longest
        for (const char* song : {"Solvenne", "Glassmere Stained Heart"}) {
            Replay r(std::string("replay-") + song + "-time1700000000000.vellocReplay");
            r.replay.set("songName", song);
            r.replay.set("songDiff", 1);
            FileSystem::writeText(Replay::folder + r.path, Json::stringify(r.replay));
        }
        auto d = open<LoadReplayState>(1.5);
        walk.capture(*d, "replays");
        press(*d, FlxKey::DOWN, 0.6);
        walk.capture(*d, "replays-long");
    }
    {  // the credits and every entry they show
        auto d = open<Credits>(1.6);
        auto* credits = dynamic_cast<Credits*>(d->state());
        ASSERT_NE(credits, nullptr);
        walk.capture(*d, "credits");
        credits->DevTeam();
        settle(*d, 0.5);
        walk.capture(*d, "credits-dev-team");
        credits->SpecialThanks();
        settle(*d, 0.5);
        walk.capture(*d, "credits-thanks");
        credits->FromPellory();
        settle(*d, 0.5);
        walk.capture(*d, "credits-message");
        // The frame-rate counter, when shown, covers the top-left corner (about 20 px high).
        const DrawnText* message = walk.find("Pellory, ");
        ASSERT_NE(message, nullptr);
        EXPECT_GT(message->box.top, 24) << "the message's heading runs under the frame-rate counter";
        EXPECT_GT(message->box.left, 16) << "the message stands flush against the left edge";
        credits->Glorp();
        settle(*d, 1.0);
        walk.capture(*d, "credits-glorp");
    }
    {
        auto d = open<TestMenu>(0.5);
        walk.capture(*d, "test-menu");
    }
}

// The receptors and the notes draw from their sheet, with pixels (a sheet looked up in the wrong
// library draws nothing).
void expectLanes(ScreenWalk& walk, const std::string& screen)
{
    int receptors = 0;
    for (const auto& [sprite, draw] : walk.watched)
        if (!draw.box.empty() && draw.sheet.find("NOTE_assets") != std::string::npos) ++receptors;
    if (receptors != 8) walk.fault(screen, std::to_string(receptors) + " of 8 receptors drawn from the note sheet");
    bool note = false;
    for (const WatchedDraw& n : walk.notesDrawn) note = note || n.sheet.find("NOTE_assets") != std::string::npos;
    if (!note) walk.fault(screen, "no note drawn from the note sheet");
}

// Texts clear of the boxes of `sprites` as the last capture drew them; edges meeting within a
// pixel (antialiased rims at the top of a bounce) do not count.
void expectClear(ScreenWalk& walk, const std::string& screen, const std::vector<const FlxSprite*>& sprites,
                 const char* what, const std::function<bool(const DrawnText&)>& checked)
{
    for (const FlxSprite* s : sprites) {
        auto it = walk.watched.find(s);
        if (it == walk.watched.end() || it->second.box.empty()) continue;
        Box inner = it->second.box;
        inner.left += 1, inner.top += 1, inner.right -= 1, inner.bottom -= 1;
        for (const DrawnText& t : walk.texts)
            if (checked(t) && t.box.overlaps(inner))
                walk.fault(screen, named(t) + " at " + t.box.describe() + " overlaps " + what +
                                       " at " + it->second.box.describe());
    }
}

// Watches the play state's receptors, notes and health icons in the captures that follow.
void watchPlay(ScreenWalk& walk, PlayState& play)
{
    walk.watched.clear();
    for (FlxSprite* r : PlayState::strumLineNotes->members) walk.watched[r] = {};
    walk.watched[play.iconP1] = {};
    walk.watched[play.iconP2] = {};
    walk.watchNotes = true;
}

std::vector<const FlxSprite*> receptorsOf()
{
    std::vector<const FlxSprite*> out;
    for (FlxSprite* r : PlayState::strumLineNotes->members) out.push_back(r);
    return out;
}

// Runs until a sprite draws from a graphic whose key holds `key` (at most `seconds`).
bool settleUntilDrawn(HeadlessDriver& d, const std::string& key, double seconds)
{
    bool drawn = false;
    FlxSprite::quadDrawn = [&](const FlxSprite&, const DrawQuad& q) {
        drawn = drawn || (q.graphic && q.alpha > 0.5 && q.graphic->key.find(key) != std::string::npos);
    };
    for (double t = 0; t < seconds && !drawn; t += 1.0 / 12) d.step(1, 1.0 / 12);
    FlxSprite::quadDrawn = nullptr;
    return drawn;
}

// Presses the lane key of the player's next note at the moment it crosses its receptor (the key
// event stamped within the frame, as a real press is), within `seconds`. False when none came.
// The last beat before it runs at the game's pace, so the screen after it is as a player sees it.
bool hitNextNote(HeadlessDriver& d, PlayState& play, double seconds)
{
    static const int laneKeys[] = {FlxKey::A, FlxKey::S, FlxKey::W, FlxKey::D};
    for (double t = 0; t < seconds;) {
        double soonest = 1e9;
        for (const Note* n : play.notes->members)
            if (n && n->mustPress && !n->isSustainNote && !n->wasGoodHit) {
                const double ahead = (n->strumTime - Conductor::songPosition) / 1000;
                if (ahead >= 0 && ahead < songFrame) {
                    const int key = laneKeys[n->noteData % 4];
                    d.keyDown(key, 0, false, ahead);
                    d.step(1, songFrame);
                    d.keyUp(key);
                    d.step(1, songFrame);
                    return true;
                }
                if (ahead >= 0) soonest = std::min(soonest, ahead);
            }
        const double frame = soonest > 0.8 ? 1.0 / 12 : songFrame;
        d.step(1, frame);
        t += frame;
    }
    return false;
}

// The cameras of the play screen at rest: the layout before the beat zoom moves it.
void zoomsAtRest(PlayState& play)
{
    play.camZooming = false;
    play.camHUD->zoom = 1;
    play.camGame->zoom = play.defaultCamZoom;
}

// The song's end, as the music's end calls it, and the results over the song: their texts and
// hit graph clear of the receptors.
void endAndCaptureResults(ScreenWalk& walk, HeadlessDriver& d, PlayState& play, const std::string& screen)
{
    play.endSong();
    settle(d, 1.5);
    auto* shown = dynamic_cast<ResultsScreen*>(play.subState);
    ASSERT_NE(shown, nullptr) << "the song's end opened no results screen";
    const ResultsScreen& results = *shown;
    walk.watched[results.graphSprite] = {};
    walk.capture(d, screen);
    const Box graph = walk.watched[results.graphSprite].box;
    for (const FlxSprite* r : receptorsOf()) {
        const Box& receptor = walk.watched[r].box;
        if (!receptor.empty() && graph.overlaps(receptor))
            walk.fault(screen, "the hit graph at " + graph.describe() + " lies on a receptor at " + receptor.describe());
    }
    const std::vector<const FlxSprite*> own = {results.text, results.comboText, results.contText, results.settingsText};
    expectClear(walk, screen, receptorsOf(), "a receptor",
                [&](const DrawnText& t) { return std::find(own.begin(), own.end(), t.sprite) != own.end(); });
    walk.watched.clear();
    walk.watchNotes = false;
}

void ScreenWalkTest::walkFreeplaySong(ScreenWalk& walk)
{
    // Into the song the way a player goes: free play's row, ENTER, the level switch.
    auto d = open<FreeplayState>(1.0);
    const std::string song = GetParam().row->song;
    const auto row = std::find_if(FreeplayState::songs.begin(), FreeplayState::songs.end(),
                                  [&](const SongMetadata& s) { return s.songName == song; });
    ASSERT_NE(row, FreeplayState::songs.end()) << song << " is not in free play";
    for (size_t guard = 0; guard < FreeplayState::songs.size(); ++guard)
        if (FreeplayState::curSelected != int(row - FreeplayState::songs.begin())) press(*d, FlxKey::DOWN, 0.1);
    press(*d, FlxKey::ENTER, 0.1);
    auto* play = reach<PlayState>(3);
    ASSERT_NE(play, nullptr) << "free play did not start the song";
    // The countdown's words are the language's own pictures.
    ASSERT_TRUE(settleUntilDrawn(*d, "language/", 3)) << "no countdown word shown";
    walk.capture(*d, "play-countdown");
    // The song under way: the player's first note hit as it crosses its receptor shows its
    // judgement, also a picture of the language.
    ASSERT_TRUE(hitNextNote(*d, *play, 10)) << "no note of the player's came";
    settle(*d, 0.25, songFrame);
    watchPlay(walk, *play);
    zoomsAtRest(*play);
    if (std::string(GetParam().row->name) == "nps") {
        // The longest score line a run shows: a big score, misses enough for a plain clear, a
        // two-place accuracy.
        play->songScore = play->songScoreDef = 1234560;
        play->accuracy = 93.47;
        play->maxNPS = 24;
        PlayState::misses = 123;
    }
    walk.capture(*d, "play");
    expectLanes(walk, "play");
    const std::vector<const FlxSprite*> icons = {play->iconP1, play->iconP2};
    // The display's standing lines; the judgement's millisecond text falls past the icons.
    auto hudText = [play](const DrawnText& t) {
        return t.sprite && (t.sprite == play->scoreTxt || t.sprite == play->botPlayState ||
                            t.sprite == play->vellocEngineWatermark);
    };
    expectClear(walk, "play", icons, "a health icon", hudText);
    // The icons bounce on every beat and the display zooms on every fourth (from the
    // opponent's first note): the texts stay clear of them from the beat before such a zoom to
    // well after it. The zoom pushes the bar texts past the bottom and left edges for a moment,
    // so the edges are checked at rest only.
    play->camZooming = true;
    for (double t = 0; t < 3 && play->curBeat % 4 != 3; t += 1.0 / 12) d->step(1, 1.0 / 12);
    for (double t = 0; t < 3 && play->curBeat % 4 == 3; t += songFrame) d->step(1, songFrame);
    for (int frame = 0; frame < 30; ++frame) {
        if (frame % 3 == 0) {
            walk.capture(*d, "play-beats", false, false);
            expectClear(walk, "play-beats", icons, "a health icon", hudText);
        } else {
            d->step(1, songFrame);
        }
    }
    zoomsAtRest(*play);
    press(*d, FlxKey::ENTER, 1.0);
    walk.capture(*d, "pause");
    for (int i = 0; i < 2; ++i) press(*d, FlxKey::S, 0.5);  // the lane keys move the pause menu
    walk.capture(*d, "pause-last");
    for (int i = 0; i < 2; ++i) press(*d, FlxKey::W, 0.3);
    press(*d, FlxKey::ENTER, 0.5);  // resume
    ASSERT_EQ(d->state(), play);
    endAndCaptureResults(walk, *d, *play, "results");
}

void ScreenWalkTest::walkStoryWeek(ScreenWalk& walk)
{
    // Week 1 from the story menu: the dialogue before its first song, typed out, then the song.
    auto d = open<StoryMenuState>(1.0);
    press(*d, FlxKey::DOWN, 0.6);
    press(*d, FlxKey::ENTER, 0.1);
    auto* play = reach<PlayState>(3);
    ASSERT_NE(play, nullptr) << "the story menu did not start the week";
    settle(*d, 1.0);
    settleUntilStill(*d, 6);
    walk.capture(*d, "dialogue");
    press(*d, FlxKey::ENTER, 0.5);
    settleUntilStill(*d, 6);
    walk.capture(*d, "dialogue-next");
    if (GetParam().row->name[0] == 0) {
        // The end of the week: its last song ends, the results over it.
        press(*d, FlxKey::SPACE, 2.0);
        ASSERT_TRUE(play->startedCountdown) << "the dialogue did not lead to the song";
        watchPlay(walk, *play);
        PlayState::storyPlaylist.resize(1);
        endAndCaptureResults(walk, *d, *play, "results-week");
    }
    resetPlay();
}

void ScreenWalkTest::walkEditor(ScreenWalk& walk)
{
    PlayState::SONG = Song::loadFromJson("solvenne", "solvenne");
    auto d = open<ChartingState>(0.5);
    auto* editor = dynamic_cast<ChartingState*>(d->state());
    ASSERT_NE(editor, nullptr);
    for (const char* tab : {"Song", "Section", "Note", "Assets"}) {
        editor->UI_box->selectTab(tab);
        settle(*d, 0.2);
        walk.capture(*d, std::string("editor-") + tab);
    }
    resetPlay();
}

// Walks every screen a player reaches, as the player would, in every language with the default
// settings and, in English, in each settings row a player plays in; writes each picture to
// build/screens/<language>[-<row>]/<screen>.png. Every text shown must lie inside the view and
// clear of the others (but for the few pairs the screens lay together), the song's lanes must
// draw, and the song's standing lines stay clear of the health icons, the results of the
// receptors. Left out of the edge check, as the screens themselves put them past the edge: the
// lower two lines of the layout screen's help, texts wholly out of view (menu lines in slots
// beyond the top or bottom), the options help line while it runs as a ticker, and the play
// screen's beat zoom. Texts under something opaque drawn over them are not seen, so not checked.
TEST_P(ScreenWalkTest, EveryTextIsWholeAndClearOfTheOthers)
{
    ScreenWalk walk(GetParam().language, GetParam().row->name);
    if (!start().hasGL()) GTEST_SKIP() << "no offscreen GL here";
    if (GetParam().row->menus) {
        walkMenus(walk);
        walkOptions(walk);
        walkOtherScreens(walk);
    }
    walkFreeplaySong(walk);
    if (GetParam().row->menus) {
        walkStoryWeek(walk);
        walkEditor(walk);
    }
    for (const std::string& f : walk.faults) ADD_FAILURE() << f;
}

std::vector<WalkCase> walkCases()
{
    std::vector<WalkCase> cases;
    for (const char* language : {"ENGLISH", "JAPANESE", "SPANISH"}) cases.push_back({language, &settingsRows[0]});
    for (const SettingsRow& row : settingsRows)
        if (row.name[0] != 0) cases.push_back({"ENGLISH", &row});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Walks, ScreenWalkTest, ::testing::ValuesIn(walkCases()), [](const auto& info) {
    return std::string(info.param.language) + (info.param.row->name[0] ? std::string("_") + info.param.row->name : "");
});

}  // namespace
