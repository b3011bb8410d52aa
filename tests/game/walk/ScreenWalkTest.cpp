#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Alphabet.h"
#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/ManifestResources.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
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
#include "play/PlayState.h"
#include "stage/HealthIcon.h"
#include "screens/GameOverSubstate.h"
#include "screens/PauseSubState.h"
#include "screens/ResultsScreen.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/FlxTransitionableState.h"
#include "core/HeadlessDriver.h"
#include "graphics/BitmapData.h"
#include "graphics/FlxCamera.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxRenderer.h"
#include "graphics/FlxText.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"
#include "util/FileSystem.h"
#include "util/Json.h"
#include "ui/FlxUI.h"

namespace {

// A box on the game screen.
struct Box
{
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    void add(double x, double y)
    {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    void add(const Box& b)
    {
        add(b.left, b.top);
        add(b.right, b.bottom);
    }
    bool overlaps(const Box& b) const { return left < b.right && b.left < right && top < b.bottom && b.top < bottom; }
};

// Where one text's glyphs land on the game screen.
struct DrawnText
{
    std::string what;  // the text, or the bitmap-font line's
    Box box;  // at the cameras' resting zoom
    const FlxSprite* sprite = nullptr;  // the text, or the line's group
};

// The box of a rectangle's ink (pixels that show) in a bitmap; false when none shows.
bool inkOf(const BitmapData& bmp, int sx, int sy, int sw, int sh, int& x0, int& y0, int& x1, int& y1)
{
    bool any = false;
    for (int y = std::max(sy, 0); y < std::min(sy + sh, bmp.height()); ++y)
        for (int x = std::max(sx, 0); x < std::min(sx + sw, bmp.width()); ++x)
            if ((bmp.getPixel32(x, y) >> 24) > 24) {
                if (!any) x0 = x1 = x, y0 = y1 = y;
                any = true;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    return any;
}

// Where a quad's ink lands on the game screen. A camera zoomed past 1 by the screen itself (the
// play screen's beat zoom, up to 1.09 about the middle) is taken at its resting zoom: what is
// checked is the layout the zoom starts from.
bool screenInk(const DrawQuad& q, Box& out)
{
    int x0, y0, x1, y1;
    if (!q.graphic || !q.camera ||
        !inkOf(*q.graphic->bitmap, int(q.srcX), int(q.srcY), int(std::ceil(q.srcWidth)), int(std::ceil(q.srcHeight)),
               x0, y0, x1, y1))
        return false;
    const FlxCamera& cam = *q.camera;
    out = Box();
    for (auto [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        FlxPoint p = q.transform.transformPoint(cx - q.srcX, cy - q.srcY);
        p = cam.zoom > 1 ? FlxPoint{p.x + cam.x, p.y + cam.y} : cam.toGameScreen(p);
        out.add(p.x, p.y);
    }
    return true;
}

// The bitmap-font text holding `glyph`, found by walking the state's tree.
const Alphabet* ownerOf(const FlxBasic* root, const FlxSprite* glyph)
{
    const Alphabet* found = nullptr;
    std::function<void(const FlxBasic*)> walk = [&](const FlxBasic* b) {
        if (!b || found) return;
        if (auto* a = dynamic_cast<const Alphabet*>(b)) {
            for (const FlxSprite* m : const_cast<Alphabet*>(a)->members())
                if (m == glyph) found = a;
        }
        if (auto* sg = dynamic_cast<const FlxSpriteGroup*>(b)) {
            for (const FlxSprite* m : const_cast<FlxSpriteGroup*>(sg)->members()) walk(m);
        } else {
            b->anyMember([&](const FlxBasic& m) {
                walk(&m);
                return false;
            });
        }
        if (auto* st = dynamic_cast<const FlxState*>(b)) walk(st->subState);
    };
    walk(root);
    return found;
}

// Walks screens in one language: each capture draws one frame, records where every text's
// glyphs land (a bitmap-font line as one box), checks them and writes the picture.
class ScreenWalk
{
public:
    explicit ScreenWalk(std::string language) : language(std::move(language))
    {
        out = std::filesystem::path(BW_CONTENT_DIR).parent_path() / "screens" / this->language;
        std::filesystem::create_directories(out);
    }

    std::string language;
    std::filesystem::path out;
    std::vector<DrawnText> texts;                  // of the last capture
    std::map<const FlxSprite*, Box> watched;       // sprites whose ink the next capture records
    std::vector<std::string> faults;

    void capture(HeadlessDriver& driver, const std::string& screen, bool picture = true)
    {
        texts.clear();
        for (auto& [sprite, box] : watched) box = Box();
        std::map<const FlxSprite*, const Alphabet*> owners;
        std::map<const FlxSprite*, DrawnText> lines;
        FlxState* root = driver.state();
        FlxSprite::quadDrawn = [&](const FlxSprite& s, const DrawQuad& q) {
            if (q.alpha < 0.05 || !q.camera || q.camera->alpha < 0.05) return;
            const bool isText = dynamic_cast<const FlxText*>(&s) != nullptr;
            const bool isGlyph = dynamic_cast<const AlphaCharacter*>(&s) != nullptr;
            auto w = watched.find(&s);
            if (!isText && !isGlyph && w == watched.end()) return;
            Box box;
            if (!screenInk(q, box)) return;
            if (w != watched.end()) w->second.add(box);
            if (isText) {
                texts.push_back({static_cast<const FlxText&>(s).text(), box, &s});
            } else if (isGlyph) {
                auto it = owners.find(&s);
                const Alphabet* a = it != owners.end() ? it->second : (owners[&s] = ownerOf(root, &s));
                const FlxSprite* key = a ? static_cast<const FlxSprite*>(a) : &s;
                auto [line, fresh] = lines.try_emplace(key, DrawnText{a ? a->text : "?", box, key});
                if (!fresh) line->second.box.add(box);
            }
        };
        driver.step(1);
        FlxSprite::quadDrawn = nullptr;
        for (auto& [owner, line] : lines) texts.push_back(line);
        if (const char* dump = std::getenv("WALK_DUMP"); dump && screen.find(dump) != std::string::npos)
            for (const DrawnText& d : texts)
                std::cerr << screen << " | " << d.what.substr(0, 40) << " | " << d.box.left << "," << d.box.top << " - "
                          << d.box.right << "," << d.box.bottom << "\n";
        check(screen);
        if (picture) {
            const std::string path = (out / (screen + ".png")).string();
            if (!driver.saveScreenshot(path)) fault(screen, "no picture written to " + path);
        }
    }

    void fault(const std::string& screen, const std::string& what)
    {
        const std::string msg = language + " / " + screen + ": " + what;
        if (std::find(faults.begin(), faults.end(), msg) == faults.end()) faults.push_back(msg);
    }

    // Every text must lie wholly inside the view, but for those the screens themselves move
    // past the edge (exempt). A text wholly outside is not shown: scrolled away or not yet in.
    void check(const std::string& screen)
    {
        const double W = 1280, H = 720, slack = 0.5;
        for (const DrawnText& d : texts) {
            const Box& b = d.box;
            const bool outside = b.right <= 0 || b.left >= W || b.bottom <= 0 || b.top >= H;
            const bool inside = b.left >= -slack && b.top >= -slack && b.right <= W + slack && b.bottom <= H + slack;
            if (outside || inside || exempt(screen, d)) continue;
            std::ostringstream msg;
            msg << "\"" << d.what << "\" drawn at (" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom
                << ")";
            fault(screen, msg.str());
        }
    }

    // The texts that the screens' own layout puts past the edge.
    static bool exempt(const std::string& screen, const DrawnText& d)
    {
        // The layout screen's help has three lines and slides to 18 px above the bottom edge:
        // its first line shows, the other two stand below the screen.
        if (screen == "layout" && d.what.starts_with("Click and drag") && d.box.top >= 0 && d.box.top < 720) return true;
        // The options help line runs as a ticker when it is longer than the screen is wide.
        if (d.sprite == OptionsMenu::versionShit && d.box.top >= 0 && d.box.bottom <= 720.5) return true;
        return false;
    }

    const DrawnText* find(const std::string& text) const
    {
        for (const DrawnText& d : texts)
            if (d.what.find(text) != std::string::npos) return &d;
        return nullptr;
    }
};

// Lets a screen move for a while. Drawing costs the most (the offscreen GL renders on the CPU):
// ten updates a drawn frame keep the walk quick. A song needs frames shorter than the 20 ms its
// clock may drift from the music's before it is set back.
void settle(HeadlessDriver& d, double seconds, double frame = 1.0 / 12)
{
    d.run(seconds, frame);
}

constexpr double songFrame = 1.0 / 60;

// The game over its generated content, in the saved language, with the screens linked as at
// start-up, in a temporary working directory with a replay of one song.
struct ScreenWalkTest : ::testing::TestWithParam<const char*>
{
    TempCwd cwd;
    std::filesystem::path content = BW_CONTENT_DIR;

    void SetUp() override
    {
        if (!std::filesystem::exists(content / "manifest" / "shared.json"))
            GTEST_SKIP() << "no generated content in " << content;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ManifestResources::init(content.string() + "/");
        ManifestResources::preload();
        Paths::currentLevel.reset();
        FlxSave::setDataDirectory((cwd.path() / "save").string());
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

    // The default settings in the language walked; every screen starts from them.
    void bindSave()
    {
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        const std::string language = GetParam();
        FlxG::save.data.set("vessaLanguage", language);
        FlxG::save.data.set("languageINT", language == "ENGLISH" ? 0 : language == "JAPANESE" ? 1 : 2);
    }

    // One driver for the walk: a real offscreen window, made once.
    std::unique_ptr<HeadlessDriver> driver;

    // Switches to a new screen of that kind, from the default settings, and lets it run.
    template <class Screen>
    HeadlessDriver* open(double seconds, double frame = 1.0 / 12)
    {
        if (!driver) {
            HeadlessDriver::Options o;
            o.offscreenGL = true;
            driver = std::make_unique<HeadlessDriver>(new FlxState, o);
            driver->step(1);
        }
        bindSave();
        FlxG::switchState(new Screen);
        settle(*driver, seconds, frame);
        return driver.get();
    }
};

void press(HeadlessDriver& d, int key, double seconds = 0.3, double frame = 1.0 / 12)
{
    d.pressKey(key);
    settle(d, seconds, frame);
}

// Walks every screen a player reaches, as the player would, and writes its picture to
// build/screens/<language>/<screen>.png. Left out of the check, as the screens themselves put
// them past the edge: the lower two lines of the layout screen's help, texts wholly out of view
// (menu lines in slots beyond the top or bottom), the options help line while it runs as a ticker,
// and the play screen's beat zoom (up to 1.09), which pushes the bar texts over the bottom and
// left edges for a moment: the check takes the display camera at rest.
TEST_P(ScreenWalkTest, EveryTextLiesInsideTheView)
{
    ScreenWalk walk(GetParam());
    if (!open<FlxState>(0)->hasGL()) GTEST_SKIP() << "no offscreen GL here";

    {  // the title: intro lines, then the logo
        auto d = open<TitleState>(3.2);
        walk.capture(*d, "title-intro");
        press(*d, FlxKey::ENTER, 0.5);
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

    {  // options: the categories, every page with every item's help line, the key binding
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
            EXPECT_FALSE(dynamic_cast<const Alphabet*>(t.sprite)) << "\"" << t.what << "\" behind the key list";
    }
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

    {  // the play screen in free play: the HUD through a few beats, the pause, the game over
        PlayState::SONG = Song::loadFromJson("solvenne", "solvenne");
        PlayState::storyWeek = 1;
        auto d = open<PlayState>(0.2, songFrame);
        auto* play = dynamic_cast<PlayState*>(d->state());
        ASSERT_NE(play, nullptr);
        settle(*d, 3.0, songFrame);
        // The health icons bounce on the bar; the score line below it must stay clear of them,
        // at rest and through the beat zooms (which start with the opponent's first note).
        walk.watched = {{play->iconP1, {}}, {play->iconP2, {}}};
        play->camZooming = true;
        for (int i = 0; i < 24; ++i) {
            walk.capture(*d, i == 0 ? "play" : "play-beats", i == 0);
            const DrawnText* score = walk.find("Score:");
            ASSERT_NE(score, nullptr);
            for (auto& [icon, box] : walk.watched)
                EXPECT_FALSE(box.overlaps(score->box)) << GetParam() << ": a health icon reaches down to " << box.bottom
                                                       << ", over the score line from " << score->box.top;
            settle(*d, 0.1, songFrame);
        }
        walk.watched.clear();
        press(*d, FlxKey::ENTER, 1.0);
        walk.capture(*d, "pause");
        for (int i = 0; i < 2; ++i) press(*d, FlxKey::S, 0.5);  // the lane keys move the pause menu
        walk.capture(*d, "pause-last");
        for (int i = 0; i < 2; ++i) press(*d, FlxKey::W, 0.3);
        press(*d, FlxKey::ENTER, 0.5, songFrame);  // resume
        ASSERT_EQ(d->state(), play);
        play->openSubState(new ResultsScreen());
        settle(*d, 1.5, songFrame);
        walk.capture(*d, "results");
        play->closeSubState();
        settle(*d, 0.2, songFrame);
        play->health = -1;
        settle(*d, 2.5, songFrame);
        walk.capture(*d, "game-over");
    }
    {  // story mode: the dialogue before the first song of week 1
        PlayState::SONG = Song::loadFromJson("solvenne", "solvenne");
        PlayState::isStoryMode = true;
        PlayState::storyPlaylist = {"Solvenne", "Drevik", "Quenfold"};
        PlayState::storyWeek = 1;
        auto d = open<PlayState>(2.0, songFrame);
        walk.capture(*d, "dialogue");
        press(*d, FlxKey::ENTER, 1.0);
        walk.capture(*d, "dialogue-next");
        resetPlay();
    }
    {  // the chart editor and its tabs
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

    for (const std::string& f : walk.faults) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenWalkTest, ::testing::Values("ENGLISH", "JAPANESE", "SPANISH"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
