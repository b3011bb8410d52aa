#pragma once

#include <string>
#include <vector>

#include "util/Dynamic.h"

// A tempo change of the loaded chart: from step `stepTime` (at `songTime` ms) on, `bpm` holds.
struct BPMChangeEvent
{
    int stepTime = 0;
    double songTime = 0;
    double bpm = 0;

    bool operator==(const BPMChangeEvent&) const = default;
};

// The process-wide song clock. Plain statics: screens write `songPosition` themselves; the clock
// never advances on its own.
class Conductor
{
public:
    static inline double bpm = 100;
    static inline double crochet = 600;      // ms per beat
    static inline double stepCrochet = 150;  // ms per step (a quarter beat)
    static inline double songPosition = 0;
    static inline double lastSongPos = 0;
    static inline double offset = 0;
    static inline int safeFrames = 10;
    static inline double safeZoneOffset = 166;  // hit window in ms, a whole number
    static inline double timeScale = 1;         // safeZoneOffset / 166
    static inline double lengthInSteps = 0;
    static inline std::vector<BPMChangeEvent> bpmChangeMap;

    static void changeBPM(double newBpm);
    // Rebuilds the tempo map from a chart document's sections ("notes").
    static void mapBPMChanges(const Dynamic& song);
    // Hit window from the saved "frames" setting.
    static void recalculateTimings();

    // Text form of the map as the debug trace shows it.
    static std::string describeMap();
    // Back to the values of process start (tests).
    static void reset();
};
