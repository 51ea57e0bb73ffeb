// Where decoded samples go: a device that, from a thread of its own, asks for samples at the
// pace it plays them. Every device takes interleaved signed 16-bit stereo at kDeviceRate.
//
// A device may ask well ahead of what is heard: the sound server's device keeps about
// kServerBufferMs queued, so the server wakes rarely. What it holds can be dropped, so Stop and
// a new song silence the old one at once, and it says how much it holds, so the song's position
// is what has been heard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora::media {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
// How far ahead of what is heard the sound server's device asks: also how long a volume change
// takes to be heard (render() scales the samples as it gives them).
constexpr int kServerBufferMs = 200;

// Fills `frames` frames (kDeviceChannels samples each) at out. Called on the device's thread.
using RenderFn = std::function<void(int16_t* out, int frames)>;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;  // stops the thread: no render call after it returns
    // True once the device has gone away (unplugged, its sound server ended) and asks no more.
    virtual bool lost() const { return false; }
    // Frames already given by render() that have not been heard yet.
    virtual int64_t queuedFrames() const { return 0; }
    // Throws away the frames that queuedFrames() counts; returns how many they were.
    virtual int64_t dropQueued() { return 0; }
    // A held device asks for nothing until it is let go. Devices that cannot hold go on asking
    // and are given silence.
    virtual void hold(bool held) { (void)held; }
};

// The sound server's device (PulseAudio's protocol, which PipeWire also speaks), already
// running; null with *why set when no server answers.
std::unique_ptr<AudioDevice> openPulseDevice(RenderFn render, std::string* why);

// SDL's default audio output, already running; null with *why set when none can be opened.
std::unique_ptr<AudioDevice> openSdlDevice(RenderFn render, std::string* why);

// The device songs sound on: the sound server's, unless SDL_AUDIODRIVER names another driver
// of SDL's or there is no server; else SDL's. Null with *why set when neither opens.
std::unique_ptr<AudioDevice> openSoundDevice(RenderFn render, std::string* why);

// A device that sounds nothing but asks for samples in real time, already running.
std::unique_ptr<AudioDevice> openSilentDevice(RenderFn render);

}  // namespace velmora::media
