// The window layer's platform. On a Wayland session Qt takes its wayland platform even where an
// X display (XWayland) is there too; but only the X platform lets the kit place a window, keep
// it above the others, tell the window manager its owner and read the real state of a key. So
// where an X display exists and the user has chosen no platform, the program asks Qt for xcb; a
// platform the user sets in QT_QPA_PLATFORM is kept.
#pragma once

#include <string>

namespace velmora::kit {

// The platform to ask Qt for, given the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY
// (null when unset): empty when Qt's own choice stands (the user chose a platform, or there is
// no X display); "xcb" where an X display exists; "xcb;wayland" when a Wayland display is there
// as well, so that an X display that cannot be reached leaves Qt the Wayland one.
std::string platformToChoose(const char* qpaPlatform, const char* display,
                             const char* waylandDisplay);

// The same, read from the environment of the process.
std::string platformToChoose();

// Whether the platform of that name lets the program place its windows and keep one above the
// others; the Wayland platforms do not.
bool placesWindows(const std::string& platformName);

// REQUIRES: the application exists. Where its platform cannot place windows or keep them on
// top, says so once on standard error.
void reportPlatformLimits();

}  // namespace velmora::kit
