#pragma once

#include <cstdint>

// An input event's time as the window system stamped it (an X server's, in whole milliseconds of
// its CLOCK_MONOTONIC, 32 bits) moved onto the backend's clock: `readAt` is when the backend read
// the event and `monotonicNow` the CLOCK_MONOTONIC seconds at that moment. A stamp that is not
// within a second before then comes from another machine's clock, and `readAt` stands.
double stampFromServerTime(uint32_t serverMs, double monotonicNow, double readAt);
