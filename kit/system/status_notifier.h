// Whether a D-Bus notification host runs: a StatusNotifier watcher on the session bus with a
// host registered. Where one runs, Qt shows the notification-area icon through it instead of
// docking the icon in an X notification area, and the host shows the icon's menu itself.
#pragma once

#include <functional>

namespace velmora::kit {

// Asks the session bus the question Qt asks when it makes the first notification-area icon;
// false on the platforms whose icons never go through D-Bus (offscreen, minimal).
// REQUIRES: the application exists.
bool statusNotifierHostRunning();

// A test stands in for the session bus: the probe's answer is taken instead, until an empty
// probe is installed.
void setStatusNotifierProbe(std::function<bool()> probe);

}  // namespace velmora::kit
