// The song frames most recently given to the device, kept so that frames the device drops
// unheard can be given again: Stop drops what the device holds, and Resume goes on from the
// first frame that was not heard. Samples are kept as the song gives them, before the volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "kit/media/audio_device.h"

namespace velmora::media {

class ReplayBuffer {
  public:
    // Keeps at most keptFrames of the frames given last.
    explicit ReplayBuffer(size_t keptFrames) : keptSamples_(keptFrames * kDeviceChannels) {}

    // Writes up to `frames` of the frames given back at out, first in line first; returns how
    // many.
    int takeReplay(int16_t* out, int frames);
    // Notes frames just given to the device.
    void given(const int16_t* samples, int frames);
    // The last `frames` frames given were dropped unheard: they are given back, ahead of those
    // given back before. Returns how many could be (at most the frames kept).
    int64_t giveBack(int64_t frames);
    bool replayEmpty() const { return replay_.empty(); }
    void clear();

  private:
    size_t keptSamples_;
    std::deque<int16_t> kept_;
    std::deque<int16_t> replay_;
};

}  // namespace velmora::media
