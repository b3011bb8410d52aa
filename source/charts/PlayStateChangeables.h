#pragma once

// The run's own copies of five play settings, taken from the saved settings at the set-up of
// every song and overridden by a replay playback. All false or 0 until then.
class PlayStateChangeables
{
public:
    static inline bool useDownscroll = false;
    static inline bool botPlay = false;
    static inline bool Optimize = false;
    static inline int safeFrames = 0;
    static inline double scrollSpeed = 0;
};
