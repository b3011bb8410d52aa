#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/DrawnInk.h"
#include "support/GeneratedContent.h"

#include "app/Alphabet.h"
#include "app/Conductor.h"
#include "app/KeyBinds.h"
#include "app/Main.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/PauseSubState.h"
#include "screens/ResultsScreen.h"
#include "screens/SongScreenLinks.h"
#include "stage/Character.h"
#include "stage/HealthIcon.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "graphics/FlxBar.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"
#include "save/FlxSave.h"

// The play screen and the screens over it, in the settings a player uses, over the generated
// content: no two texts meet, none lies on the health bar or its icons, and all stay in view, as
// drawn on their cameras (the game camera zoomed in).
namespace {

enum class Over { Nothing, Pause, PauseLast, Results };

struct LayoutCase
{
    const char* name;
    bool botPlay;
    bool downscroll;
    Over over;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

struct SongScreensLayoutTest : ::testing::TestWithParam<LayoutCase>
{
    TempCwd cwd;

    void SetUp() override
    {
        if (!openGeneratedContent("assets/songs/solvenne/Inst.ogg", cwd.path() / "save"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        KeyBinds::keyCheck();
        PlayerSettings::init();
        PlayerSettings::player1->controls.loadKeyBinds();
        Main::linkScreens();
    }

    void TearDown() override
    {
        PlayState::SONG = Dynamic();
        PlayState::rep.reset();
        PlayState::misses = 0;
        Conductor::reset();
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::useDownscroll = false;
        PlayerSettings::reset();
        FlxG::save.close();
        FlxSave::setDataDirectory("");
        Assets::init();
    }
};

TEST_P(SongScreensLayoutTest, TextsStayApartAndOffTheBar)
{
    const LayoutCase& c = GetParam();
    FlxG::save.data.set("botplay", c.botPlay);
    FlxG::save.data.set("downscroll", c.downscroll);
    FlxG::save.data.set("npsDisplay", true);
    FlxG::save.data.set("frames", 9);  // both scores on the line: its longest form
    Conductor::recalculateTimings();
    TraceCapture quiet;
    PlayState::SONG = Song::loadFromJson("solvenne", "solvenne");
    PlayState::storyWeek = 1;
    HeadlessDriver driver(new PlayState());
    driver.run(3.0, 1.0 / 60);
    auto* play = dynamic_cast<PlayState*>(driver.state());
    ASSERT_NE(play, nullptr);

    // The longest score line a run shows: big numbers in every field.
    play->songScore = play->songScoreDef = 9999999;
    play->maxNPS = 99;
    play->accuracy = 99.99;
    PlayState::misses = 9999;
    driver.step(1, 1.0 / 60);
    if (!c.botPlay) {
        ASSERT_NE(play->scoreTxt->text().find("Score:9999999 (9999999)"), std::string::npos);
    }

    if (c.over == Over::Pause || c.over == Over::PauseLast) {
        driver.pressKey(FlxKey::ENTER);
        driver.run(1.0, 1.0 / 60);
        ASSERT_TRUE(dynamic_cast<PauseSubState*>(driver.topSubState()));
        if (c.over == Over::PauseLast)
            for (int i = 0; i < 2; ++i) driver.pressKey(FlxKey::DOWN), driver.run(0.6, 1.0 / 60);
    } else if (c.over == Over::Results) {
        // The song's own end opens it.
        FlxG::save.data.set("scoreScreen", true);
        play->endSong();
        driver.run(1.5, 1.0 / 60);
        ASSERT_TRUE(dynamic_cast<ResultsScreen*>(driver.topSubState()));
        // The song's lanes give way to the title and the graph (at the top, or the bottom lines
        // with downscroll), and come back when the screen closes.
        EXPECT_FALSE(PlayState::strumLineNotes->visible);
        EXPECT_FALSE(play->notes->visible);
    }

    // The game camera zoomed in as far as a song takes it; the display camera at rest.
    play->camZooming = false;
    FlxG::camera->zoom = 1.3;
    play->camHUD->zoom = 1;
    driver.step(1, 1.0 / 60);

    const std::vector<ShownText> texts = shownTexts(*play);
    std::vector<std::pair<std::string, InkBox>> bar;
    for (const FlxSprite* s : std::initializer_list<const FlxSprite*>{play->healthBarBG, play->iconP1, play->iconP2})
        bar.push_back({s == play->healthBarBG ? "the health bar" : "a health icon", drawnInk(*s)});
    // The pause screen's strip holds its offset line over the song's own bottom line.
    const bool paused = c.over == Over::Pause || c.over == Over::PauseLast;
    auto underStrip = [&](const ShownText& t) { return paused && t.box.top >= FlxG::height - 20 - 4; };

    ASSERT_GE(texts.size(), 2u);
    if (c.botPlay) {
        ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [](auto& t) { return t.what == "BOTPLAY"; }));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const ShownText& a = texts[i];
        EXPECT_TRUE(a.box.inside(FlxG::width, FlxG::height)) << "\"" << a.what << "\" at " << describe(a.box);
        for (const auto& [what, box] : bar)
            EXPECT_FALSE(a.box.overlaps(box)) << "\"" << a.what << "\" at " << describe(a.box) << " on " << what
                                              << " at " << describe(box);
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText& b = texts[j];
            if (underStrip(a) || underStrip(b)) continue;
            EXPECT_FALSE(a.box.overlaps(b.box)) << "\"" << a.what << "\" at " << describe(a.box) << " meets \""
                                                << b.what << "\" at " << describe(b.box);
        }
    }

    if (c.over == Over::Results) {
        // Nothing of the song's own texts under the graph's panel.
        auto* results = dynamic_cast<ResultsScreen*>(driver.topSubState());
        const InkBox panel = drawnInk(*results->anotherBackground, results->cameras.live());
        ASSERT_FALSE(panel.empty());
        for (const ShownText& t : shownTexts(*play)) {
            if (t.sprite == play->scoreTxt || t.sprite == play->vellocEngineWatermark || t.sprite == play->botPlayState) {
                EXPECT_FALSE(t.box.overlaps(panel)) << "\"" << t.what << "\" at " << describe(t.box)
                                                    << " under the graph at " << describe(panel);
            }
        }
        play->closeSubState();
        driver.step(2, 1.0 / 60);
        EXPECT_TRUE(PlayState::strumLineNotes->visible);
        EXPECT_TRUE(play->notes->visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SongScreensLayoutTest,
                         ::testing::Values(LayoutCase{"longest_score_line", false, false, Over::Nothing},
                                           LayoutCase{"bot_play", true, false, Over::Nothing},
                                           LayoutCase{"bot_play_downscroll", true, true, Over::Nothing},
                                           LayoutCase{"pause", true, false, Over::Pause},
                                           LayoutCase{"pause_last_row", true, false, Over::PauseLast},
                                           LayoutCase{"pause_downscroll", true, true, Over::PauseLast},
                                           LayoutCase{"results", false, false, Over::Results},
                                           LayoutCase{"results_downscroll", true, true, Over::Results}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the stages the camera zooms in on (weeks 2 and 3), the girl on the speakers and the
// opponent keep their heads in view wherever the camera follows the singers.
struct StageHeadsTest : SongScreensLayoutTest
{
};

TEST_F(StageHeadsTest, HeadsStayInViewOnZoomedInStages)
{
    for (const char* song : {"gloamwort", "railcant"}) {
        TraceCapture quiet;
        PlayState::SONG = Song::loadFromJson(song, song);
        PlayState::storyWeek = song[0] == 'g' ? 2 : 3;
        HeadlessDriver driver(new PlayState());
        driver.step();
        ASSERT_TRUE(dynamic_cast<PlayState*>(driver.state()) && PlayState::gf && PlayState::dad);
        double gfTop = 1e9, dadTop = 1e9;
        for (int i = 0; i < 80; ++i) {
            driver.run(0.25, 1.0 / 30);
            gfTop = std::min(gfTop, drawnInk(*PlayState::gf).top);
            dadTop = std::min(dadTop, drawnInk(*PlayState::dad).top);
        }
        EXPECT_GE(gfTop, 0) << song;
        EXPECT_GE(dadTop, 0) << song;
    }
}

}  // namespace
