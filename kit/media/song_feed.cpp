#include "kit/media/song_feed.h"

#include <SDL.h>

#include <algorithm>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {
constexpr size_t kChunkBytes = 16384;
constexpr int kFrameBytes = kDeviceChannels * sizeof(int16_t);
}  // namespace

std::unique_ptr<SongFeed> SongFeed::create(std::unique_ptr<Mp3Source> source, std::string* why) {
    SDL_AudioStream* stream = SDL_NewAudioStream(
        AUDIO_S16SYS, static_cast<Uint8>(source->channels()), static_cast<int>(source->rate()),
        AUDIO_S16SYS, kDeviceChannels, kDeviceRate);
    if (!stream) {
        *why = "its sample format cannot be played";
        return nullptr;
    }
    return std::unique_ptr<SongFeed>(new SongFeed(std::move(source), stream));
}

SongFeed::SongFeed(std::unique_ptr<Mp3Source> source, SDL_AudioStream* stream)
    : source_(std::move(source)), stream_(stream), chunk_(kChunkBytes) {}

SongFeed::~SongFeed() {
    SDL_FreeAudioStream(stream_);
}

bool SongFeed::decodeMore() {
    if (decoded_) return false;
    size_t got = source_->read(chunk_.data(), chunk_.size());
    if (got > 0 && SDL_AudioStreamPut(stream_, chunk_.data(), static_cast<int>(got)) == 0)
        return true;
    decoded_ = true;
    SDL_AudioStreamFlush(stream_);
    return false;
}

int SongFeed::take(int16_t* out, int frames) {
    const int wanted = frames * kFrameBytes;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    int written = 0;
    while (written < wanted) {
        // Top up until the converter holds enough or the song has all gone in.
        if (SDL_AudioStreamAvailable(stream_) < wanted - written && decodeMore()) continue;
        int got = SDL_AudioStreamGet(stream_, bytes + written, wanted - written);
        if (got <= 0) break;
        written += got;
    }
    return written / kFrameBytes;
}

}  // namespace velmora::media
