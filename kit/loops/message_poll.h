// Handling what is pending without waiting: every pending event, including those that arrive
// while one is handled, then the timer ticks that are due by the installed clock, again while a
// tick ran. The ticks come after the other pending messages, so a test clock decides them
// whether or not the Qt timer has woken yet.
#pragma once

namespace velmora::kit {

class WindowRegistry;

void handlePendingMessages(const WindowRegistry& registry);

// Runs the ticks of registry's timers that are due; true when one ran.
bool wakeDueTimers(const WindowRegistry& registry);

}  // namespace velmora::kit
