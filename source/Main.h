#pragma once

#include <cstdint>
#include <memory>

class FlxGame;
class WebmHandler;

// Logical size of the game, read by the video letterbox.
struct GameDimensions
{
    static constexpr int width = 1280;
    static constexpr int height = 720;
};

// The frame-rate counter's state: drawn over the game at (x, y) when visible.
struct FPSCounter
{
    double x = 10;
    double y = 3;
    uint32_t textColor = 0xFFFFFFFF;
    bool visible = true;
    int currentFPS = 0;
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
    std::unique_ptr<FPSCounter> fpsCounter;

    Main();
    ~Main();

    void toggleFPS(bool visible);
    void changeFPSColor(uint32_t color);
    // The stage's frame rate: the frame loop's pace.
    void setFPSCap(double cap);
    double getFPSCap() const;
    double getFPS() const;

    // The process entry: parses the command line, starts the platform and runs the game.
    static int run(int argc, char** argv);

private:
    double stageFrameRate = 120;
};
