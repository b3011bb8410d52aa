// The roads into a song as a player takes them, through the menus and the wipes the game plays
// between screens (the headless driver's switches are otherwise immediate): the pause screen
// opened at any moment of a song's first seconds, and a song's end under its results screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SoakRun.h"
#include "app/Conductor.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "menus/StoryMenuState.h"
#include "play/PlayState.h"
#include "screens/GameOverSubstate.h"
#include "screens/GitarooPause.h"
#include "screens/PauseSubState.h"
#include "screens/ResultsScreen.h"
#include "core/FlxG.h"
#include "core/FlxTransitionableState.h"
#include "core/Log.h"
#include "graphics/FlxCamera.h"
#include "input/FlxKey.h"
#include "util/FileSystem.h"

namespace {

namespace fs = std::filesystem;

template <class T>
T* stateIs()
{
    return dynamic_cast<T*>(FlxG::state);
}

template <class T>
T* subStateIs()
{
    return FlxG::state ? dynamic_cast<T*>(FlxG::state->subState) : nullptr;
}

enum class Way { Freeplay, Restart, Retry, Story };
enum class Action { Resume, Restart, Exit };

const char* name(Way w)
{
    switch (w) {
    case Way::Freeplay: return "from free play";
    case Way::Restart: return "after Restart Song";
    case Way::Retry: return "after a retry from the game over";
    case Way::Story: return "into a story week with its dialogue";
    }
    return "";
}

const char* name(Action a)
{
    switch (a) {
    case Action::Resume: return "resume";
    case Action::Restart: return "restart";
    case Action::Exit: return "exit to the menu";
    }
    return "";
}

struct SongRoutes : ::testing::Test
{
    static constexpr int rate = 60;
    // The free-play row and the story week played (both with a light stage; the week opens
    // with a dialogue).
    static constexpr size_t row = 0;
    static constexpr int week = 1;

    std::unique_ptr<TraceCapture> quiet;
    std::unique_ptr<SoakRun> run;

    void SetUp() override
    {
        if (!fs::exists(fs::path(BW_CONTENT_DIR) / "manifest/songs.json"))
            GTEST_SKIP() << "no generated content at " << BW_CONTENT_DIR;
        quiet = std::make_unique<TraceCapture>();
        run = std::make_unique<SoakRun>(BW_CONTENT_DIR, rate, true);
        FlxG::save.data.set("resetButton", true);
    }

    void TearDown() override
    {
        run.reset();
        quiet.reset();
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) run->wait(1.0 / rate);
    }

    // Frames until the state is a play state other than `old`.
    bool newPlayState(PlayState* old, double seconds = 10)
    {
        return run->stepUntil([old] { return stateIs<PlayState>() && FlxG::state != old; }, seconds);
    }

    // Opens the pause screen over the running song, waiting for the moment it can open (the
    // start of a wipe; an opening dialogue, skipped).
    bool openPause()
    {
        return run->stepUntil(
            [&] {
                auto* p = stateIs<PlayState>();
                if (p && p->inCutscene && !p->startedCountdown) run->press(FlxKey::SPACE);
                else if (p && !FlxG::state->subState && p->startedCountdown && !p->paused) run->press(FlxKey::ENTER);
                return subStateIs<PauseSubState>() != nullptr;
            },
            10);
    }

    void chooseInPause(const std::string& label)
    {
        PauseSubState* pause = subStateIs<PauseSubState>();
        ASSERT_NE(pause, nullptr);
        const auto& items = pause->menuItems;
        const auto at = std::find(items.begin(), items.end(), label);
        ASSERT_NE(at, items.end()) << label;
        for (int i = pause->curSelected; i < int(at - items.begin()); ++i) run->press(FlxKey::DOWN);
        run->press(FlxKey::ENTER);
    }

    static bool atMenu() { return stateIs<FreeplayState>() || stateIs<StoryMenuState>(); }

    // Where each way starts from: the menu the song is chosen in, or a running song for the
    // ways that leave one (Restart Song, the retry).
    bool goHome(Way way, std::string& failure)
    {
        const bool inSong = way == Way::Restart || way == Way::Retry;
        if (inSong && stateIs<PlayState>() && !FlxG::state->subState) return true;
        if (stateIs<GitarooPause>()) {
            run->press(FlxKey::ENTER);  // its "replay": a new song
            if (!newPlayState(nullptr)) return (failure = "no song after the other pause screen"), false;
        }
        if (stateIs<PlayState>()) {
            if (!openPause()) return (failure = "no pause screen to leave the song by: " + SoakRun::where()), false;
            chooseInPause("Exit to menu");
        }
        if (stateIs<MainMenuState>()) {
            if (way == Way::Story) return run->enterStoryWeek(week, failure) && skipDialogue(failure);
            return run->enterFreeplaySong(row, failure);
        }
        if (!run->stepUntil(atMenu, 10)) return (failure = "no menu after the song: " + SoakRun::where()), false;
        run->wait(0.3);
        if (!inSong) return true;
        run->press(FlxKey::ENTER);
        if (!newPlayState(nullptr)) return (failure = "the menu started no song: " + SoakRun::where()), false;
        return true;
    }

    // From the way's home to the first frame of a play state reached the way `way` says.
    bool enter(Way way, std::string& failure)
    {
        if (!goHome(way, failure)) return false;
        PlayState* old = stateIs<PlayState>();
        switch (way) {
        case Way::Freeplay:
        case Way::Story:
            if (old) return true;  // just came from the main menu
            run->press(FlxKey::ENTER);
            break;
        case Way::Restart:
            if (!openPause()) return (failure = "no pause screen to restart from: " + SoakRun::where()), false;
            chooseInPause("Restart Song");
            break;
        case Way::Retry:
            run->wait(0.2);
            run->press(FlxKey::R);
            if (!run->stepUntil([] { return subStateIs<GameOverSubstate>() != nullptr; }, 3))
                return (failure = "no game over: " + SoakRun::where()), false;
            run->wait(0.5);
            run->press(FlxKey::ENTER);
            break;
        }
        if (!newPlayState(old)) return (failure = "no new song: " + SoakRun::where()), false;
        return way != Way::Story || skipDialogue(failure);
    }

    // The opening dialogue skipped: the song (its countdown) starts once it has closed.
    bool skipDialogue(std::string& failure)
    {
        run->press(FlxKey::SPACE);
        if (!run->stepUntil([] { return stateIs<PlayState>() && stateIs<PlayState>()->startedCountdown; }, 10))
            return (failure = "the dialogue did not close: " + SoakRun::where()), false;
        return true;
    }

    // The pause screen draws its menu on a camera that is listed now (never on one gone with
    // the wipe it replaced).
    static void expectPauseOnALiveCamera(const std::string& where)
    {
        PauseSubState* pause = subStateIs<PauseSubState>();
        ASSERT_NE(pause, nullptr) << where;
        const std::vector<FlxCamera*> cams = pause->cameras.live();
        ASSERT_FALSE(cams.empty()) << where << ": the pause screen draws on no camera";
        for (FlxCamera* c : cams)
            EXPECT_NE(std::find(FlxG::cameras.list.begin(), FlxG::cameras.list.end(), c), FlxG::cameras.list.end())
                << where;
    }

    // Enters the way `way` again and again; at frame k (every `stride`-th from `first` up to
    // `last`) opens the pause screen, lets it draw and takes the next of the three actions.
    void sweep(Way way, int first, int last, int stride)
    {
        const Action actions[] = {Action::Resume, Action::Restart, Action::Exit};
        int paused = 0, tried = 0;
        for (int k = first; k < last; k += stride, ++tried) {
            const Action action = actions[tried % 3];
            const std::string where = std::string(name(way)) + ", frame " + std::to_string(k) + ", " + name(action);
            std::string failure;
            ASSERT_TRUE(enter(way, failure)) << where << ": " << failure;
            PlayState* song = stateIs<PlayState>();
            frames(k);
            ASSERT_EQ(stateIs<PlayState>(), song) << where;
            const bool pausable = song->startedCountdown && song->canPause && !song->paused;
            run->press(FlxKey::ENTER);
            if (stateIs<GitarooPause>()) continue;  // the rare other pause screen
            if (!subStateIs<PauseSubState>()) {
                // Not pausable yet (the opening dialogue closing): nothing to take.
                ASSERT_FALSE(pausable) << where;
                continue;
            }
            ++paused;
            expectPauseOnALiveCamera(where);
            frames(3);
            switch (action) {
            case Action::Resume: {
                chooseInPause("Resume");
                frames(2);
                EXPECT_EQ(subStateIs<PauseSubState>(), nullptr) << where;
                EXPECT_FALSE(song->paused) << where;
                const double before = Conductor::songPosition;
                frames(30);
                EXPECT_GT(Conductor::songPosition, before) << where << ": the song stands after resuming";
                break;
            }
            case Action::Restart:
                chooseInPause("Restart Song");
                ASSERT_TRUE(newPlayState(song)) << where << ": " << SoakRun::where();
                frames(30);
                break;
            case Action::Exit:
                chooseInPause("Exit to menu");
                ASSERT_TRUE(run->stepUntil(atMenu, 10)) << where << ": " << SoakRun::where();
                break;
            }
        }
        EXPECT_GT(paused, tried / 2) << name(way) << ": the pause screen hardly ever opened";
    }
};

// The first 3 s of the song after each way in (after the dialogue, for the story week): every
// frame of the first 1.1 s, where the wipe into the play state runs, and every third frame of
// the countdown after it, each moment followed by one of resume, restart and exit, in turn.
enum class Moments { Wipe, Countdown };

struct PauseAtAnyMoment : SongRoutes, ::testing::WithParamInterface<std::tuple<Way, Moments>>
{
};

TEST_P(PauseAtAnyMoment, PausingNeverLosesTheSession)
{
    const auto [way, moments] = GetParam();
    const int wipeEnd = int(1.1 * rate);
    if (moments == Moments::Wipe) sweep(way, 0, wipeEnd, 1);
    else sweep(way, wipeEnd, 3 * rate, 3);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Way, Moments>>& info)
{
    static const char* const ways[] = {"Freeplay", "Restart", "Retry", "Story"};
    return std::string(ways[int(std::get<0>(info.param))]) +
           (std::get<1>(info.param) == Moments::Wipe ? "_Wipe" : "_Countdown");
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseAtAnyMoment,
                         ::testing::Combine(::testing::Values(Way::Freeplay, Way::Restart, Way::Retry, Way::Story),
                                            ::testing::Values(Moments::Wipe, Moments::Countdown)),
                         caseName);

// A song played to its end in free play with the score screen on: one results screen, one
// replay, one end of the song, however long the screen stays open; accept leads to free play.
TEST_F(SongRoutes, ASongEndsOnceUnderItsResultsScreen)
{
    std::string failure;
    ASSERT_TRUE(run->enterFreeplaySong(row, failure)) << failure;
    PlayState* song = stateIs<PlayState>();
    ASSERT_TRUE(run->stepUntil([] { return subStateIs<ResultsScreen>() != nullptr; }, 5 * 60)) << SoakRun::where();
    ResultsScreen* results = subStateIs<ResultsScreen>();
    const double clock = Conductor::songPosition;
    int screens = 1;
    for (int i = 0; i < 60 * rate; ++i) {
        run->wait(1.0 / rate);
        ASSERT_EQ(stateIs<PlayState>(), song);
        if (subStateIs<ResultsScreen>() != results) {
            ++screens;
            results = subStateIs<ResultsScreen>();
        }
    }
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(Conductor::songPosition, clock);
    EXPECT_EQ(std::count(quiet->lines.begin(), quiet->lines.end(), "WENT BACK TO FREEPLAY??"), 1);
    int replays = 0;
    for (const std::string& f : FileSystem::readDirectory("assets/replays")) replays += f.ends_with(".vellocReplay");
    EXPECT_EQ(replays, 1);

    // The screen draws on a camera of the play state's own.
    ASSERT_NE(results, nullptr);
    const std::vector<FlxCamera*> cams = results->cameras.live();
    ASSERT_EQ(cams.size(), 1u);
    EXPECT_EQ(cams[0], FlxG::cameras.topmost());

    run->press(FlxKey::ENTER);
    EXPECT_TRUE(run->stepUntil([] { return stateIs<FreeplayState>() != nullptr; }, 5)) << SoakRun::where();
}

}  // namespace
