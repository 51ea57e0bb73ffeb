/*
 * Checks the volume helpers. applyVolume scales each 16-bit sample in place by level/1000, and
 * clampVolume keeps a level within 0 to 1000.
 */
#include "kit/media/volume_scale.h"

#include <gtest/gtest.h>

namespace velmora::media {
namespace {

TEST(Volume, LevelsScaleSamplesAndOutOfRangeLevelsClamp) {
    struct Case {
        int level;
        int16_t in[3];
        int16_t out[3];
    };
    // A level of 500 gives 32767 to 16383 and 5 to 2, dropping the half. A level of 100 gives 9 to
    // 0. Both results round toward zero, as integer division does.
    const Case cases[] = {
        {1000, {32767, -32768, 5}, {32767, -32768, 5}},
        {500, {32767, -32768, 5}, {16383, -16384, 2}},
        {100, {10000, -10000, 9}, {1000, -1000, 0}},
        {0, {32767, -32768, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        int16_t samples[3] = {c.in[0], c.in[1], c.in[2]};
        applyVolume(samples, 3, c.level);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(samples[i], c.out[i]) << i;
    }
    EXPECT_EQ(clampVolume(-1), 0);
    EXPECT_EQ(clampVolume(1001), 1000);
    EXPECT_EQ(clampVolume(700), 700);
}

}  // namespace
}  // namespace velmora::media
