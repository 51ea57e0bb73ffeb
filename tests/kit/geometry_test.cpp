// The placement arithmetic: centring on the whole screen, fitting a picture with its aspect
// kept, and points to pixels.
#include <gtest/gtest.h>

#include "kit/windows/geometry.h"

namespace velmora::kit {
namespace {

TEST(CentredOrigin, HalvesTheFreeSpaceTruncatingTowardZero) {
    struct {
        QSize screen;
        QPoint at;
    } cases[] = {
        {{1920, 1080}, {711, 465}},
        {{1366, 768}, {434, 309}},
        {{400, 100}, {-49, -24}},  // smaller than the window: negative, not clamped
        {{498, 149}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredOrigin({498, 149}, c.screen), c.at) << c.screen.width();
    EXPECT_EQ(centredOrigin({580, 455}, {1920, 1080}), QPoint(670, 312));
}

TEST(FittedPicture, KeepsTheAspectAndCentres) {
    struct {
        QSize pic, box;
        QRect drawn;
    } cases[] = {
        {{953, 285}, {500, 149}, {1, 0, 498, 149}},   // the main window's background
        {{326, 468}, {143, 250}, {0, 22, 143, 205}},  // the About window's picture
        {{100, 100}, {100, 100}, {0, 0, 100, 100}},
        {{1000, 10}, {100, 100}, {0, 49, 100, 1}},
        {{0, 285}, {500, 149}, {}},
        {{953, 285}, {0, 149}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedPicture(c.pic, c.box), c.drawn) << c.pic.width();
}

TEST(FontPixels, TruncatesPointsTimesDpiOver72) {
    EXPECT_EQ(fontPixels(11, 96), 14);
    EXPECT_EQ(fontPixels(9, 96), 12);
    EXPECT_EQ(fontPixels(10, 120), 16);
    EXPECT_EQ(fontPixels(20, 96), 26);
}

}  // namespace
}  // namespace velmora::kit
