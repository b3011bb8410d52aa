/*
 * Starts the program and ties its parts together. run finds the content folder, opens the window,
 * loads the asset libraries and enters the frame loop, all inside a guard that supplies the exit
 * code. In between, setupGame builds the game object, the chat presence and the frame-rate
 * counter. Screens reach each other through factory functions stored in static members, which
 * linkScreens fills in before the first state is created. The frame-rate functions also work while
 * the game or the counter does not exist.
 */
#include "app/Main.h"

#include <string_view>

#include "app/Caching.h"
#include "app/Discord.h"
#include "app/ManifestResources.h"
#include "editor/ChartingState.h"
#include "menus/FreeplayState.h"
#include "menus/LoadReplayState.h"
#include "menus/MainMenuState.h"
#include "menus/StoryMenuState.h"
#include "options/OptionsMenu.h"
#include "play/PlayState.h"
#include "screens/SongScreenLinks.h"
#include "script/ModchartState.h"
#include "stage/DialogueBox.h"
#include "core/FlxG.h"
#include "core/FlxGame.h"
#include "core/Sys.h"
#include "graphics/FPS.h"
#include "graphics/WindowFit.h"
#include "platform/Backend.h"
#include "util/FileSystem.h"

#include <stdexcept>

Main::Main()
{
    current = this;
}

Main::~Main()
{
    // Another Main may have taken over as current since; its pointer must then stay.
    if (current == this)
        current = nullptr;
}

void Main::setupGame(int stageWidth, int stageHeight, Backend* backend)
{
    // A zoom of -1 means "not chosen yet": the fit then sets the zoom and may change the logical
    // size too. With any other zoom, all three values are used as they are.
    if (zoom == -1) {
        GameFit fit = fitGame(stageWidth, stageHeight, gameWidth, gameHeight);
        zoom = fit.zoom;
        gameWidth = fit.gameWidth;
        gameHeight = fit.gameHeight;
    }
    linkScreens();
    game = std::make_unique<FlxGame>(gameWidth, gameHeight, new Caching, zoom, framerate, framerate, skipSplash,
                                     startFullscreen, backend);
    DiscordClient::initialize();
    // The hook captures nothing, so it does not depend on this Main still being alive when the
    // program exits.
    Sys::addExitHook([](int) { DiscordClient::shutdown(); });
    fpsCounter = std::make_unique<FPS>(10, 3, 0xFFFFFF);
    toggleFPS(FlxG::save.data.get("fps").asBool());
}

void Main::linkScreens()
{
    SongScreenLinks::install();
    DialogueBox::install();
    // Wraps a maker so that it returns a plain FlxState*. The screens can then store it without
    // knowing the concrete class, and each call makes a new state.
    auto state = [](auto make) { return [make] { return static_cast<FlxState*>(make()); }; };
    auto mainMenu = state([] { return new MainMenuState; });
    auto storyMenu = state([] { return new StoryMenuState; });
    auto freeplay = state([] { return new FreeplayState; });
    auto options = state([] { return new OptionsMenu; });
    SongScreenLinks::newMainMenu = mainMenu;
    SongScreenLinks::newStoryMenu = storyMenu;
    SongScreenLinks::newFreeplay = freeplay;
    StoryMenuState::newMainMenu = mainMenu;
    FreeplayState::newMainMenu = mainMenu;
    OptionsMenu::newMainMenu = mainMenu;
    LoadReplayState::newOptionsMenu = options;
    OptionsMenu::newLoadReplayState = state([] { return new LoadReplayState; });
    OptionsMenu::setStoryWeekUnlocked = [](const std::vector<bool>& weeks) { StoryMenuState::weekUnlocked = weeks; };
    PlayState::unlockNextWeek = [](int week) { StoryMenuState::unlockNextWeek(week); };
    PlayState::newOptionsMenu = options;
    PlayState::newChartingState = state([] { return new ChartingState; });
    ModchartState::newMainMenu = mainMenu;
}

void Main::toggleFPS(bool visible)
{
    if (fpsCounter)
        fpsCounter->visible = visible;
}

void Main::changeFPSColor(uint32_t color)
{
    if (fpsCounter)
        fpsCounter->textColor = color;
}

void Main::setFPSCap(double cap)
{
    // Remembered even without a game object, so that getFPSCap can still answer with the last
    // value set.
    stageFrameRate = cap;
    if (game)
        game->setFPSCap(cap);
}

double Main::getFPSCap() const
{
    return game ? game->getFPSCap() : stageFrameRate;
}

double Main::getFPS() const
{
    return fpsCounter ? static_cast<double>(fpsCounter->currentFPS()) : 0;
}

void Main::applyLaunchOptions(int argc, const char* const* argv)
{
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::string_view(argv[i]) == "--debug") PlayState::debugDefault = true;
}

std::optional<std::filesystem::path> Main::contentFolder(const std::filesystem::path& workingFolder,
                                                        const std::filesystem::path& executable)
{
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(workingFolder / "manifest", ec)) return workingFolder;
    const std::filesystem::path beside = executable.parent_path() / "content";
    if (std::filesystem::is_directory(beside / "manifest", ec)) return beside;
    return std::nullopt;
}

int Main::run(int argc, char** argv)
{
    applyLaunchOptions(argc, argv);
    return Sys::runGuarded([&] {
        // Every path of the game is relative to its content folder: move into it first.
        std::error_code ec;
        const std::filesystem::path working = std::filesystem::current_path(ec);
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Where /proc/self/exe cannot be read, the path comes from argv[0]. A relative one is
        // resolved against the working folder, so this has to happen before the folder changes.
        if (ec && argc > 0) executable = std::filesystem::absolute(argv[0], ec);
        const std::optional<std::filesystem::path> content = contentFolder(working, executable);
        if (!content)
            throw std::runtime_error("The game's content was not found: there is no folder \"manifest\" in " +
                                     working.string() + " nor in " + (executable.parent_path() / "content").string() +
                                     ". Start the game from its content folder (scripts/run does).");
        if (*content != working) std::filesystem::current_path(*content);
        // Uses "./" as its root, so it must come after the move into the content folder. It also
        // fills the queue that preload works through below.
        ManifestResources::init();
        // The replay folder is created at start when missing.
        FileSystem::createDirectory("assets/replays");

        WindowConfig window;
        window.title = DiscordClient::productTitle;
        window.width = 1280;
        window.height = 720;
        window.resizable = true;
        window.vsync = false;
        // Declared before main so that it is destroyed after it: the game holds a plain pointer to
        // the backend, also when an error unwinds this function.
        std::unique_ptr<Backend> backend = openPlatformWindow(argc, argv, window);
        FlxG::backend = backend.get();

        ManifestResources::preload();

        int width = 0, height = 0;
        backend->getWindowSize(width, height);
        Main main;
        main.setupGame(width, height, backend.get());
        int code = main.game->run();
        // The game goes first, while the backend is still alive and FlxG still points to it.
        main.game.reset();
        FlxG::backend = nullptr;
        return code;
    });
}
