#pragma once

#include <memory>
#include <string>

#include "util/Dynamic.h"

class Replay;
class SMFile;

// The play state. So far only the song statics that the scoring, replay and chart code read;
// the state itself (set-up, loop, input) is built on top of these.
class PlayState
{
public:
    // The loaded chart document (a record; null until a menu loads one).
    static inline Dynamic SONG;
    static inline int storyDifficulty = 1;
    static inline int storyWeek = 0;

    // Judgement counters of the song.
    static inline int misses = 0;
    static inline int shits = 0;
    static inline int bads = 0;
    static inline int goods = 0;
    static inline int sicks = 0;

    // The replay being recorded or played back, and whether this run plays it back.
    static inline std::shared_ptr<Replay> rep;
    static inline bool loadRep = false;

    // The chart comes from a StepMania file in the folder `pathToSm`.
    static inline bool isSM = false;
    static inline std::shared_ptr<SMFile> sm;
    static inline std::string pathToSm;
};
