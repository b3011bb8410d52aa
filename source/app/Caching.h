#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/MusicBeatState.h"

class FlxBar;
class FlxGraphic;
class FlxSprite;
class FlxText;

// The first state: binds the save slot, sets up input and settings, then preloads every song's
// audio (and, when "cacheImages" is on, every character image) on a background thread while a
// logo and a progress text fade in. 2.5 seconds after loading ends it switches to the title.
class Caching : public MusicBeatState
{
public:
    // Character images by file name without ".png"; persistent, kept for the whole run.
    static inline std::map<std::string, FlxGraphic*> bitmapData;
    // Tests: run the loader inside create instead of on a thread.
    static inline bool loadOnCallingThread = false;

    ~Caching() override;

    int toBeDone = 0;
    // Written only by the loader.
    std::atomic<int> done{0};
    std::atomic<bool> loaded{false};

    FlxText* text = nullptr;
    FlxText* wah = nullptr;
    FlxSprite* vellocLogo = nullptr;
    FlxBar* bar = nullptr;
    std::vector<std::string> images;
    std::vector<std::string> music;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    FlxState* newInstance() const override { return new Caching; }

    // The loader (background thread).
    void cache();
    // The progress display, once per frame until loading ends.
    void refreshProgress();

private:
    std::thread loader;
    bool endTimersStarted = false;
};
