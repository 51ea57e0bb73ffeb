// Where decoded samples go: a device that, from a thread of its own, asks for samples at the
// pace it plays them. Every device takes interleaved signed 16-bit stereo at kDeviceRate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora::media {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

// Fills `frames` frames (kDeviceChannels samples each) at out. Called on the device's thread.
using RenderFn = std::function<void(int16_t* out, int frames)>;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;  // stops the thread: no render call after it returns
    // True once the device has gone away (unplugged, its sound server ended) and asks no more.
    virtual bool lost() const { return false; }
};

// SDL's default audio output, already running; null with *why set when none can be opened.
std::unique_ptr<AudioDevice> openSdlDevice(RenderFn render, std::string* why);

// A device that sounds nothing but asks for samples in real time, already running.
std::unique_ptr<AudioDevice> openSilentDevice(RenderFn render);

}  // namespace velmora::media
