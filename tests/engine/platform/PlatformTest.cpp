/*
 * Exercises command-line window options, URL opening, process exit, the window object and the real
 * SDL backend. The tests that use FlxG without a display create a HeadlessDriver first and read
 * effects back from the lines held by TraceCapture. The SDL tests ask for the offscreen driver and
 * skip themselves where it cannot give them a window or GL. The last one runs a whole game loop
 * that quits from inside its own state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/FlxG.h"
#include "core/HeadlessDriver.h"
#include "core/Log.h"
#include "core/Sys.h"
#include "platform/Backend.h"

namespace {

TEST(WindowOptions, CommandLineOverridesTheWindowAttributes)
{
    struct Case
    {
        std::vector<const char*> args;
        int width, height, x, y;
        bool fullscreen, resizable, borderless, vsync;
    };
    const Case cases[] = {
        {{}, 1280, 720, -1, -1, false, true, false, false},
        {{"--window-width=1920", "--window-height=1080"}, 1920, 1080, -1, -1, false, true, false, false},
        {{"--window-x=10", "--window-y=20", "--window-fullscreen=1", "--window-resizable=0"}, 1280, 720, 10, 20, true,
         false, false, false},
        {{"--window-borderless", "--window-vsync=1", "song.json"}, 1280, 720, -1, -1, false, true, true, true},
        // Malformed values are ignored.
        {{"--window-width=wide", "--window-height=0", "--window-vsync=2", "--window-x=5px"}, 1280, 720, -1, -1, false,
         true, false, false},
    };
    for (const Case& c : cases) {
        // The first element takes the place of the program name, as in main's argv, so the options
        // start at index 1.
        std::vector<const char*> argv = {"Brindlewave"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // A fresh config for each row lets the empty argument list show the defaults, and a
        // malformed value such as --window-width=wide must leave 1280 in place.
        WindowConfig config;
        TraceCapture quiet;
        applyWindowOptions(static_cast<int>(argv.size()), argv.data(), config);
        EXPECT_EQ(config.width, c.width);
        EXPECT_EQ(config.height, c.height);
        EXPECT_EQ(config.x, c.x);
        EXPECT_EQ(config.y, c.y);
        EXPECT_EQ(config.fullscreen, c.fullscreen);
        EXPECT_EQ(config.resizable, c.resizable);
        EXPECT_EQ(config.borderless, c.borderless);
        EXPECT_EQ(config.vsync, c.vsync);
    }
}

TEST(OpenURL, HeadlessTracesWebAddressesAndRefusesEverythingElse)
{
    HeadlessDriver driver;
    TraceCapture capture;
    FlxG::openURL("https://example.org/page?a=1");
    FlxG::openURL("file:///etc/passwd");
    FlxG::openURL("javascript:alert(1)");
    FlxG::openURL("http://example.org/\nrm -rf");
    // A refused address still leaves one line, so four calls give four lines. The last address has
    // an http scheme but a line break inside it, and is refused as well.
    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(capture.lines[0], "openURL: https://example.org/page?a=1");
    for (size_t i = 1; i < 4; ++i) EXPECT_NE(capture.lines[i].find("not opened"), std::string::npos) << capture.lines[i];
}

TEST(Sys, FatalErrorIsReportedAndGivesMinusOneAfterTheExitHooks)
{
    HeadlessDriver driver;
    std::vector<int> hookCodes;
    int hook = Sys::addExitHook([&](int code) { hookCodes.push_back(code); });
    TraceCapture capture;
    int code = Sys::runGuarded([]() -> int { throw std::runtime_error("chart is broken"); });
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(capture.contains("Error: chart is broken"));
    EXPECT_EQ(hookCodes, std::vector<int>{-1});
    // Hooks run once per process end.
    Sys::runExitHooks(0);
    EXPECT_EQ(hookCodes.size(), 1u);
    // The hook holds a reference to the local hookCodes, so it has to go before this test returns.
    Sys::removeExitHook(hook);

    // An exception without text reads "null".
    capture.lines.clear();
    Sys::runGuarded([]() -> int { throw std::runtime_error(""); });
    EXPECT_TRUE(capture.contains("Error: null"));
}

TEST(SysDeathTest, ExitRunsTheHooksWithTheCode)
{
    // The block runs in a child process, so neither the exit nor the added hook touches the
    // remaining tests. The hook prints to stderr because EXPECT_EXIT matches its pattern against
    // that stream.
    EXPECT_EXIT(
        {
            Sys::addExitHook([](int code) { std::fprintf(stderr, "hook saw %d\n", code); });
            Sys::exit(3);
        },
        ::testing::ExitedWithCode(3), "hook saw 3");
}

TEST(Window, HeadlessWindowKeepsWhatItIsGiven)
{
    HeadlessDriver driver;
    FlxG::window.setX(40);
    FlxG::window.setY(50);
    FlxG::window.resize(800, 600);
    EXPECT_EQ(FlxG::window.getX(), 40);
    EXPECT_EQ(FlxG::window.getY(), 50);
    EXPECT_EQ(FlxG::window.getWidth(), 800);
    EXPECT_EQ(FlxG::window.stageHeight(), 600);
    EXPECT_EQ(FlxG::window.refreshRate(), 60);
    EXPECT_FALSE(FlxG::fullscreen);
    FlxG::fullscreen = !FlxG::fullscreen;
    EXPECT_TRUE(FlxG::fullscreen);
    TraceCapture capture;
    FlxG::window.alert("No replays found", "SM Replays");
    // alert takes the message first and the title second, but the trace puts the title in front.
    EXPECT_TRUE(capture.contains("SM Replays: No replays found"));
}

// The real backend under SDL's offscreen driver: a window with a GL 3.3 core context.
TEST(SdlBackend, OpensAnOffscreenWindowWithGL)
{
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = createSdlBackend();
    WindowConfig config;
    config.width = 320;
    config.height = 200;
    TraceCapture quiet;
    if (!backend->openWindow(config)) GTEST_SKIP() << "no offscreen video driver here";
    int w = 0, h = 0;
    backend->getWindowSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_GT(backend->refreshRate(), 0);
    std::vector<BackendEvent> events;
    backend->pollEvents(events);
    backend->swapWindow();
}

}  // namespace

#include "core/FlxGame.h"
#include "core/FlxState.h"

namespace {

// The whole loop on the real backend: window, GL renderer, events, pacing, quit.
TEST(SdlBackend, RunsTheFrameLoopInAnOffscreenWindow)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* argv[] = {"Brindlewave", "--window-width=640", "--window-height=360"};
    TraceCapture quiet;
    auto backend = openPlatformWindow(3, argv);
    if (!backend->hasGL()) GTEST_SKIP() << "no offscreen GL here";
    int w = 0, h = 0;
    backend->getWindowSize(w, h);
    EXPECT_EQ(w, 640);
    struct Quitter : FlxState
    {
        int updates = 0;
        void update(double elapsed) override
        {
            FlxState::update(elapsed);
            // The equality makes the request once, at the fifth update, even if more fixed steps
            // follow in the same frame.
            if (++updates == 5) FlxG::game->requestQuit(7);
        }
    };
    auto* state = new Quitter();
    int code = 0;
    {
        // The game gets a bare pointer, so backend must outlive it. The inner scope destroys the
        // game first, and the check for a null FlxG::backend comes after that. The state's counter
        // is read inside the scope, while the game still exists.
        FlxGame game(1280, 720, state, 1, 120, 240, true, false, backend.get());
        code = game.run();
        // The quit ends the loop after the frame it was asked in; a slow frame may have carried a
        // few more fixed steps (at most 0.1 s of them).
        EXPECT_GE(state->updates, 5);
        // Twelve is 0.1 s at 120 fixed steps a second.
        EXPECT_LE(state->updates, 5 + 12);
    }
    EXPECT_EQ(code, 7);
    EXPECT_EQ(FlxG::backend, nullptr);
}

}  // namespace
