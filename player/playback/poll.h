// One poll of the playing loop: every pending window message handled (PROCESSMESSAGES), which
// runs the callbacks of the program's windows nested in the loop, then one second's wait
// (INKEY(1)) that sleeps 20 ms at a time on the installed clock and handles no message.
#pragma once

#include <functional>

#include "paths/source_place.h"

namespace velmora::playback {

// `where`: the place of the caller, whose line the calling command shows while the poll runs.
void pollOnce(const SourcePlace& where = SourcePlace::current());

// Runs at the start of every poll, before the messages are handled; tests post the user's
// clicks and the timer's wake-ups there, or end the loop by throwing. Returns the one before.
using PollObserver = std::function<void()>;
PollObserver setPollObserver(PollObserver observer);

}  // namespace velmora::playback
