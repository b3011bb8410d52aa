#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class FlxGraphic;

// The frame-rate counter: a text "FPS: n" in window pixels over the whole game (not through any
// camera, not scaled with the game), at (x, y), in textColor (RGB; the top byte is ignored).
//
// It measures while hidden: the frame loop calls tickAll with each drawn frame's elapsed time
// (the headless driver's virtual time included, so readings are reproducible), and
// `currentFPS` is the number of frames in the last second, at least 1 so that callers may
// divide by it. Counters register themselves while they live.
class FPS
{
public:
    explicit FPS(double x = 10, double y = 3, uint32_t textColor = 0x000000);
    ~FPS();
    FPS(const FPS&) = delete;
    FPS& operator=(const FPS&) = delete;

    double x = 10, y = 3;
    bool visible = true;
    uint32_t textColor = 0x000000;
    int fontSize = 12;

    int currentFPS() const { return measured < 1 ? 1 : measured; }
    std::string text() const;

    void tick(double elapsedSeconds);

    // Frame loop: every live counter counts a frame.
    static void tickAll(double elapsedSeconds);
    // Renderer, at the end of a frame: queues the visible counters as overlay quads.
    static void drawAll();

private:
    void draw();

    std::deque<double> times;
    double clock = 0;
    int measured = 0;
    std::unique_ptr<FlxGraphic> graphic;
    std::string renderedText;
    uint32_t renderedColor = 0;
};
