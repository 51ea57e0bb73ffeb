// Which device songs sound on. The sound server's own device queues well ahead and can drop
// what it holds, so the server wakes rarely and Stop is still heard at once; SDL's cannot drop,
// so it keeps a short buffer, which costs the server many wake-ups. SDL_AUDIODRIVER, when it
// names a driver other than the sound server's, is the user's choice and goes to SDL.
#include <stdlib.h>
#include <strings.h>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {
bool serverWanted() {
    const char* driver = getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || strcasecmp(driver, "pulseaudio") == 0 ||
           strcasecmp(driver, "pulse") == 0;
}
}  // namespace

std::unique_ptr<AudioDevice> openSoundDevice(RenderFn render, std::string* why) {
    if (serverWanted()) {
        std::string serverWhy;
        if (auto device = openPulseDevice(render, &serverWhy)) return device;
    }
    return openSdlDevice(std::move(render), why);
}

}  // namespace velmora::media
