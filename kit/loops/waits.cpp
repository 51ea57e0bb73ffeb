#include "kit/loops/waits.h"

#include <algorithm>
#include <cmath>

#include "kit/media/clock.h"
#include "kit/seams.h"

namespace velmora::kit {

namespace {
// The longest single sleep: a limit of days still waits its length, a sleep at a time.
constexpr int64_t kLongestSleepMs = 1 << 30;
}  // namespace

int INKEY(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    media::Clock& c = media::clock();
    const int64_t end = c.nowMs() + static_cast<int64_t>(std::min(seconds, 1e9) * 1000.0);
    for (int64_t now = c.nowMs(); now < end; now = c.nowMs())
        c.sleepMs(static_cast<int>(std::min(kLongestSleepMs, end - now)));
    return 0;
}

int64_t elapsedSince(int64_t startMs) {
    return media::clock().nowMs() - startMs;
}

void waitUntilElapsed(int64_t startMs, int ms, const SourcePlace& where) {
    reportCallSite(where);
    media::Clock& c = media::clock();
    const int64_t end = startMs + ms;
    for (int64_t now = c.nowMs(); now < end; now = c.nowMs())
        c.sleepMs(static_cast<int>(end - now));
}

}  // namespace velmora::kit
