/*
 * Moves frames between two deques: given() appends to kept_ and trims its oldest, giveBack() moves
 * the newest kept frames to replay_'s front, and takeReplay() drains replay_ from the front.
 */
#include "kit/media/replay_buffer.h"

#include <algorithm>

namespace velmora::media {

int ReplayBuffer::takeReplay(int16_t* out, int frames) {
    if (frames <= 0) return 0;
    // replay_ always holds whole frames, so n / kDeviceChannels is exact.
    size_t n = std::min(replay_.size(), static_cast<size_t>(frames) * kDeviceChannels);
    std::copy_n(replay_.begin(), n, out);
    replay_.erase(replay_.begin(), replay_.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n / kDeviceChannels);
}

void ReplayBuffer::given(const int16_t* samples, int frames) {
    if (frames <= 0) return;
    kept_.insert(kept_.end(), samples, samples + static_cast<size_t>(frames) * kDeviceChannels);
    if (kept_.size() > keptSamples_)
        kept_.erase(kept_.begin(),
                    kept_.begin() + static_cast<std::ptrdiff_t>(kept_.size() - keptSamples_));
}

int64_t ReplayBuffer::giveBack(int64_t frames) {
    if (frames <= 0) return 0;
    size_t n = std::min(kept_.size(), static_cast<size_t>(frames) * kDeviceChannels);
    auto from = kept_.end() - static_cast<std::ptrdiff_t>(n);
    // Frames given back now were given earlier than any already waiting in replay_, so they go
    // ahead of them.
    replay_.insert(replay_.begin(), from, kept_.end());
    kept_.erase(from, kept_.end());
    return static_cast<int64_t>(n / kDeviceChannels);
}

void ReplayBuffer::clear() {
    kept_.clear();
    replay_.clear();
}

}  // namespace velmora::media
