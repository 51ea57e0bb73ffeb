// Balloons: a short notice shown at the main window's notification-area icon.
#pragma once

#include <string>

namespace velmora::kit {

class Window;

// Shows the balloon at mainWindow's icon; false when there is no main window, it has no icon,
// or there is no notification area to show it in.
bool showBalloon(Window* mainWindow, const std::string& title, const std::string& text);

}  // namespace velmora::kit
