// The real back end: libmpg123 decodes, SDL2 audio plays.
#pragma once

#include <memory>

#include "kit/media/media_backend.h"

namespace velmora::media {

struct AudioOptions {
    enum class Device {
        Automatic,  // SDL's audio device; the silent device when none can be opened
        Silent,     // the silent device only: consumes samples in real time, sounds nothing
    };
    Device device = Device::Automatic;
};

std::unique_ptr<MediaBackend> makeAudioBackend(const AudioOptions& options = {});

}  // namespace velmora::media
