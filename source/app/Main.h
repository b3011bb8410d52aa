#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class Backend;
class FlxGame;
class FPS;
class WebmHandler;

// Logical size of the game, read by the video letterbox.
struct GameDimensions
{
    static constexpr int width = 1280;
    static constexpr int height = 720;
};

// The root object of the application: fits the 1280x720 game into the window, owns the game
// object and the frame-rate counter, and holds the process-wide flags. One exists while the
// program runs (`Main::current`); screens call its frame-rate functions through it.
class Main
{
public:
    static inline bool watermarks = true;
    static inline bool zeveVuro = false;
    static inline WebmHandler* webmHandler = nullptr;

    // The one instance; null before start-up (and in tests that make none).
    static inline Main* current = nullptr;

    int gameWidth = 1280;
    int gameHeight = 720;
    double zoom = -1;
    int framerate = 120;
    bool skipSplash = true;
    bool startFullscreen = false;
    std::unique_ptr<FlxGame> game;
    std::unique_ptr<FPS> fpsCounter;

    Main();
    ~Main();

    // Fits the game to a stage of the given size, creates the game object with the caching state
    // first, starts the chat presence and adds the frame-rate counter (hidden unless the save
    // slot in use says otherwise, which before the caching state binds the game's slot it never
    // does).
    void setupGame(int stageWidth, int stageHeight, Backend* backend = nullptr);

    // Tells the screens how to reach each other (menus, song screens, dialogue, options, editor).
    static void linkScreens();

    void toggleFPS(bool visible);
    void changeFPSColor(uint32_t color);
    // The stage's frame rate: the frame loop's pace.
    void setFPSCap(double cap);
    double getFPSCap() const;
    double getFPS() const;

    // The game's own command-line options (the "--window-" ones are the platform's): "--debug"
    // makes every play state's chart-editor key (7) open the chart editor. Others are ignored.
    static void applyLaunchOptions(int argc, const char* const* argv);

    // The folder the game runs in: the working folder when it holds the manifests ("manifest/"),
    // else the folder "content" beside the executable when that one does; none when neither.
    static std::optional<std::filesystem::path> contentFolder(const std::filesystem::path& workingFolder,
                                                              const std::filesystem::path& executable);

    // The process entry: the platform, the asset libraries and the window, then the frame loop.
    // Without a content folder it shows the error naming where it looked and creates nothing.
    // Returns the exit code (-1 after an uncaught error, shown in a box titled "Error").
    static int run(int argc, char** argv);

private:
    double stageFrameRate = 120;
};
