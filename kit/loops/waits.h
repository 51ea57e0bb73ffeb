// The waits of the playing loop and the marquee. Both measure elapsed time on the installed
// clock (kit/media/clock.h) and handle no window message while they wait: timer ticks, clicks and
// menu commands wait until messages are handled again.
#pragma once

#include <cstdint>

#include "paths/source_place.h"

namespace velmora::kit {

// The run time's wait for a key, limited to seconds. No key ever arrives (the program has no
// keyboard source of its own), so it runs its full length: its end is set seconds ahead and the
// thread sleeps until the clock reaches it, in one sleep (again for what is left, should a sleep
// end early), so a playing song costs the thread one wake-up a second. Yields 0. A limit of zero
// or less, which would wait for ever, returns at once.
int INKEY(double seconds);

// Milliseconds elapsed since startMs on the installed clock.
int64_t elapsedSince(int64_t startMs);

// Waits until ms milliseconds have elapsed since startMs; returns at once when they have.
void waitUntilElapsed(int64_t startMs, int ms, const SourcePlace& where = SourcePlace::current());

}  // namespace velmora::kit
