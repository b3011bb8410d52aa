#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HeadlessDriver;

// Plays songs one after another in one process as a player would, headless: from the main menu
// into free play, the song in bot play through the real play state, its results screen (or the
// game-over screen, where the song beats the bot), back to free play and to the main menu. Over
// the generated content (every unlock flag set), with a save slot in a temporary folder. For the
// soak benchmark and its short form in the test suite.
//
// While it lives the working directory is a temporary copy of the content root's folders (its
// files linked), which keeps the replays and offset files the songs write; the constructor
// throws std::runtime_error when there is no generated content at the root.
class SoakRun
{
public:
    // What is alive now: graphics (each a texture once drawn), sounds, timers, tweens, script
    // states; the process's resident memory, and the part of it the C heap has handed out.
    struct Figures
    {
        size_t graphics = 0;
        size_t sounds = 0;
        size_t timers = 0;
        size_t tweens = 0;
        int scripts = 0;
        long residentKb = 0;
        long heapInUseKb = 0;

        // The same objects alive (memory aside).
        bool sameObjects(const Figures& other) const;
        std::string describe() const;
    };

    // `updateRate`: update steps a second (the game's is 120; fewer make a long run shorter).
    // `transitions`: screen changes play the wipes the title sets up, as in the game (without,
    // they are immediate).
    SoakRun(const std::string& contentRoot, int updateRate, bool transitions = false);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // The titles free play offers, in its order.
    const std::vector<std::string>& songs() const { return titles; }
    static Figures figures();

    // Plays the song of that free-play row from the main menu back to the main menu. False, with
    // `failure` saying where it stopped, when a screen did not come as expected.
    bool playFromMainMenu(size_t row, std::string& failure);
    // Update steps run so far.
    long steps() const { return stepsRun; }

    // The player's moves, for tests of the roads between screens. From the main menu into the
    // song of that free-play row, or into story week `week`'s first song: true once the play
    // state runs (`failure` says where it stopped otherwise).
    bool enterFreeplaySong(size_t row, std::string& failure);
    bool enterStoryWeek(int week, std::string& failure);
    // One key pressed and let go (two frames); frames for `seconds`; frames until `done`.
    void press(int key);
    void wait(double seconds);
    bool stepUntil(const std::function<bool()>& done, double seconds);
    int updateRate() const { return rate; }
    // Where the run stands, for failure messages.
    static std::string where();

private:
    std::string previousCwd;
    std::string runDir;
    int rate;
    long stepsRun = 0;
    std::unique_ptr<HeadlessDriver> driver;
    std::vector<std::string> titles;
};
