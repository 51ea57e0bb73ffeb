// The volume level's effect on samples: level 0..1000 scales the amplitude linearly, 1000 leaves
// the samples as they are and 0 silences them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::media {

constexpr int kFullVolume = 1000;

inline int clampVolume(int level) {
    return level < 0 ? 0 : level > kFullVolume ? kFullVolume : level;
}

// REQUIRES: 0 <= level <= kFullVolume.
inline void applyVolume(int16_t* samples, size_t count, int level) {
    if (level >= kFullVolume) return;
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(int32_t{samples[i]} * level / kFullVolume);
}

}  // namespace velmora::media
