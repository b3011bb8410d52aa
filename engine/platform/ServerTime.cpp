#include "platform/ServerTime.h"

#include <algorithm>

double stampFromServerTime(uint32_t serverMs, double monotonicNow, double readAt)
{
    const double nowMs = monotonicNow * 1000;
    const auto whole = uint64_t(nowMs);
    const uint32_t ago = uint32_t(whole) - serverMs;  // wraps as the server's clock does
    if (ago > 1000) return readAt;
    // The server's millisecond is whole: its middle is the best guess.
    const double age = double(ago) + (nowMs - double(whole)) - 0.5;
    return readAt - std::max(0.0, age) / 1000;
}
