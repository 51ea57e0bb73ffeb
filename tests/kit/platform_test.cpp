// The platform the program asks Qt for, from the environment it starts in.
#include "kit/system/platform.h"

#include <gtest/gtest.h>

namespace velmora::kit {
namespace {

struct PlatformCase {
    const char* qpaPlatform;
    const char* display;
    const char* waylandDisplay;
    const char* chosen;
};

TEST(PlatformTest, XcbWhereAnXDisplayExistsAndTheUserChoseNone) {
    const PlatformCase cases[] = {
        {nullptr, ":0", nullptr, "xcb"},
        // A Wayland session with XWayland: xcb first, Wayland when the X display fails.
        {nullptr, ":0", "wayland-0", "xcb;wayland"},
        {"", ":0", "wayland-0", "xcb;wayland"},  // set but empty is no choice
        // The user's choice stands, whatever it is.
        {"offscreen", ":0", "wayland-0", ""},
        {"wayland", ":0", "wayland-0", ""},
        {"xcb", ":0", nullptr, ""},
        // No X display: Qt chooses.
        {nullptr, nullptr, "wayland-0", ""},
        {nullptr, "", "wayland-0", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const PlatformCase& c : cases)
        EXPECT_EQ(platformToChoose(c.qpaPlatform, c.display, c.waylandDisplay), c.chosen)
            << "QT_QPA_PLATFORM=" << (c.qpaPlatform ? c.qpaPlatform : "(unset)")
            << " DISPLAY=" << (c.display ? c.display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
}

TEST(PlatformTest, OnlyTheWaylandPlatformsCannotPlaceWindows) {
    EXPECT_TRUE(placesWindows("xcb"));
    EXPECT_TRUE(placesWindows("offscreen"));
    EXPECT_FALSE(placesWindows("wayland"));
    EXPECT_FALSE(placesWindows("wayland-egl"));
}

}  // namespace
}  // namespace velmora::kit
