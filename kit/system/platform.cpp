/*
 * Works out which Qt platform to request from three environment variables, and warns on standard
 * error when a Wayland platform is in use. The no-argument platformToChoose() reads the process
 * environment and passes it to the pure overload, which tests can call directly.
 */
#include "kit/system/platform.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace velmora::kit {

namespace {

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

std::string platformToChoose(const char* qpaPlatform, const char* display,
                             const char* waylandDisplay) {
    // A null or empty value counts as unset, so an empty QT_QPA_PLATFORM still lets xcb be
    // requested.
    if (set(qpaPlatform) || !set(display)) return {};
    return set(waylandDisplay) ? "xcb;wayland" : "xcb";
}

std::string platformToChoose() {
    return platformToChoose(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"));
}

bool placesWindows(const std::string& platformName) {
    // "wayland", "wayland-egl", "wayland-xcomposite-glx", ...
    return platformName.rfind("wayland", 0) != 0;
}

void reportPlatformLimits() {
    const std::string name = QGuiApplication::platformName().toStdString();
    if (placesWindows(name)) return;
    std::fprintf(stderr,
                 "velmora: on the %s platform the window system places the windows itself and "
                 "cannot keep a window above the others\n",
                 name.c_str());
    std::fflush(stderr);
}

}  // namespace velmora::kit
