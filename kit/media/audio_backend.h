// The real back end: libmpg123 decodes, SDL2 audio plays.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/media/audio_device.h"
#include "kit/media/media_backend.h"

namespace velmora::media {

struct AudioOptions {
    enum class Device {
        Automatic,  // SDL's audio device; the silent device when none can be opened
        Silent,     // the silent device only: consumes samples in real time, sounds nothing
    };
    Device device = Device::Automatic;
    // For tests: opens the device in place of SDL's (Automatic only); null with *why set when it
    // cannot. Called at most once, at the first song that plays.
    std::function<std::unique_ptr<AudioDevice>(RenderFn render, std::string* why)> openDevice;
};

std::unique_ptr<MediaBackend> makeAudioBackend(const AudioOptions& options = {});

}  // namespace velmora::media
