// SDL's audio device: SDL calls back on its audio thread for each buffer it is about to play.
#include <SDL.h>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {

class SdlDevice : public AudioDevice {
  public:
    explicit SdlDevice(RenderFn render) : render_(std::move(render)) {}

    bool open(std::string* why) {
        // SDL would otherwise take SIGINT and SIGTERM for its own quit event, which nobody reads;
        // the kit's handling of those signals ends the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *why = SDL_GetError();
            return false;
        }
        initialized_ = true;
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = kDeviceChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlDevice::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            *why = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

    // SDL plays silence of its own while paused. What it has passed on stays queued: its
    // buffer is kept short (kBufferFrames) for that reason.
    void hold(bool held) override { SDL_PauseAudioDevice(device_, held ? 1 : 0); }

  private:
    // About 23 ms: SDL cannot drop what it has passed to the sound system, so Stop is heard
    // late by at most about this much. (The sound server's own device, which can drop, is used
    // in its place where there is one.)
    static constexpr int kBufferFrames = 1024;

    static void callback(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlDevice*>(self);
        int frames = bytes / static_cast<int>(kDeviceChannels * sizeof(int16_t));
        device->render_(reinterpret_cast<int16_t*>(stream), frames);
    }

    RenderFn render_;
    bool initialized_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> openSdlDevice(RenderFn render, std::string* why) {
    auto device = std::make_unique<SdlDevice>(std::move(render));
    if (!device->open(why)) return nullptr;
    return device;
}

}  // namespace velmora::media
