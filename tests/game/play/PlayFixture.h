#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Conductor.h"
#include "app/Controls.h"
#include "app/KeyBinds.h"
#include "app/Paths.h"
#include "app/PlayerSettings.h"
#include "app/VellocEngineData.h"
#include "charts/Highscore.h"
#include "charts/PlayStateChangeables.h"
#include "charts/Replay.h"
#include "charts/Song.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "assets/AssetManifest.h"
#include "assets/Assets.h"
#include "core/FlxG.h"
#include "core/FlxSubState.h"
#include "core/HeadlessDriver.h"
#include "engine/audio/TestAudio.h"

// A temporary game root holding the fixture chart's instrumental (silence of `songSeconds`), a
// bound save slot with the default settings, and a play state driven by the headless driver.
struct PlayFixture : ::testing::Test
{
    static constexpr int A = 65, S = 83, W = 87, D = 68;  // default lane binds
    static constexpr double songSeconds = 6.5;

    TempCwd cwd;
    std::unique_ptr<HeadlessDriver> driver;
    std::map<std::string, AssetManifest> libraries;
    int gameOvers = 0;
    int menus = 0;

    void SetUp() override
    {
        Assets::init(cwd.path().string() + "/");
        Paths::currentLevel.reset();
        Conductor::reset();
        FlxSave::setDataDirectory((cwd.path() / "save").string());
        bindSave();
        Highscore::songScores = Dynamic::record();
        Highscore::songCombos = Dynamic::record();
        PlayerSettings::reset();
        resetStatics();
        PlayState::SONG = chart();

        const int rate = 22050;
        std::vector<float> silence(size_t(songSeconds * rate), 0.0f);
        addFile("songs", "assets/songs/play-fixture/Inst.ogg", testaudio::encodeOgg(silence, 1, rate));

        PlayState::newGameOverSubstate = [this](double, double) {
            ++gameOvers;
            return new FlxSubState();
        };
        SongScreenLinks::newFreeplay = [this] {
            ++menus;
            return new FlxState();
        };
    }

    void TearDown() override
    {
        driver.reset();
        PlayState::newGameOverSubstate = nullptr;
        SongScreenLinks::newFreeplay = nullptr;
        resetStatics();
        PlayerSettings::reset();
        FlxG::save.data.clear();
        Conductor::reset();
        Assets::init();
    }

    // The driver closes the slot when it goes; a second run in one test binds it again.
    static void bindSave()
    {
        FlxG::save.bind("tunewick", "quillfern");
        FlxG::save.data.clear();
        VellocEngineData::initSave();
        FlxG::save.data.set("accuracyMod", 0);
    }

    static void resetStatics()
    {
        PlayState::SONG = Dynamic();
        PlayState::isStoryMode = false;
        PlayState::storyPlaylist.clear();
        PlayState::storyDifficulty = 1;
        PlayState::loadRep = false;
        PlayState::rep.reset();
        PlayState::songOffset = 0;
        PlayState::curStage.clear();
        PlayState::sectionStart = false;
        PlayState::frameTimeRules = false;
        PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = PlayState::misses = 0;
        PlayStateChangeables::botPlay = false;
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::useDownscroll = false;
    }

    static Dynamic chart()
    {
        std::ifstream in(std::string(BW_FIXTURES_DIR) + "/play/chart.json");
        std::stringstream text;
        text << in.rdbuf();
        return Song::parseChartText(text.str(), "chart.json");
    }

    void addFile(const std::string& library, const std::string& id, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path file = cwd.path() / id;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        AssetManifest& m = libraries[library];
        m.name = library;
        m.assets.push_back({id, id, Assets::typeForPath(id), -1});
        Assets::addLibrary(m);
    }

    void start(const HeadlessDriver::Options& options = {})
    {
        driver = std::make_unique<HeadlessDriver>(new PlayState(), options);
        driver->step(1);
        PlayerSettings::init();
        PlayerSettings::player1->controls.loadKeyBinds();
    }

    // The play state with pad 0 connected before it (as at a start with a pad in use): the pad
    // press path runs. The caller turns KeyBinds::gamepad off again.
    void startWithPad(const HeadlessDriver::Options& options = {})
    {
        driver = std::make_unique<HeadlessDriver>(new FlxState(), options);
        driver->padConnect(0);
        driver->step(1);
        PlayerSettings::init();
        KeyBinds::gamepad = true;
        FlxG::switchState(new PlayState());
        driver->step(2);
    }

    // A fresh play state playing back `replayFile` (saved by the run before), the score screen off.
    void playBack(const std::string& replayFile, int accuracyMod = 0)
    {
        driver.reset();
        bindSave();
        FlxG::save.data.set("accuracyMod", accuracyMod);
        FlxG::save.data.set("scoreScreen", false);
        PlayState::SONG = chart();
        PlayState::rep = Replay::LoadReplay(replayFile);
        PlayState::loadRep = true;
        start();
    }

    PlayState* play() const { return dynamic_cast<PlayState*>(driver->state()); }

    // Runs frames until the song clock is within half a frame of `ms`.
    void runTo(double ms)
    {
        for (int guard = 0; guard < 20000 && Conductor::songPosition < ms - 4.2; ++guard) driver->step(1);
    }

    // Runs to the last frame before song time `ms` and presses `key` at `ms` itself, between that
    // frame and the next; returns the song position of that frame.
    double pressAt(int key, double ms)
    {
        for (int guard = 0; guard < 20000 && Conductor::songPosition + 1000.0 / 120 <= ms; ++guard) driver->step(1);
        const double frame = Conductor::songPosition;
        driver->keyDown(key, 0, false, (ms - frame) / 1000);
        driver->step(1);
        driver->keyUp(key);
        driver->step(1);
        return frame;
    }

    void tap(int key, double at)
    {
        runTo(at);
        driver->keyDown(key);
        driver->step(1);
        driver->keyUp(key);
        driver->step(1);
    }

    // Runs until the state is no longer the play state (or `seconds` of frames pass).
    void runToEnd(double seconds = 12)
    {
        for (int i = 0; i < int(seconds * 120) && play(); ++i) driver->step(1);
    }
};
