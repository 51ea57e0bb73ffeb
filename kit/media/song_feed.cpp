/*
 * Pulls MP3 samples through an SDL audio stream that converts them to the device's rate and
 * channel count, decoding only as take() needs more. take() serves bytes from carry_ first, then
 * from the converter, topping it up a chunk at a time with decodeMore(). When the source reports a
 * new rate or channel count mid-song, switchFormat() drains the old converter into carry_ before
 * swapping in a new one, so the order of samples is kept. When input ends or fails, endOfInput()
 * flushes the converter so its held samples still come out.
 */
#include "kit/media/song_feed.h"

#include <SDL.h>

#include <algorithm>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {
constexpr size_t kChunkBytes = 16384;
// One device frame is one 16-bit sample per device channel.
constexpr int kFrameBytes = kDeviceChannels * sizeof(int16_t);
}  // namespace

namespace {
SDL_AudioStream* newConverter(long rate, int channels) {
    // Rates beyond int range and channel counts outside 1..8 are refused before SDL sees them,
    // since SDL takes them as int and Uint8.
    if (rate <= 0 || rate > INT32_MAX || channels <= 0 || channels > 8) return nullptr;
    return SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                              AUDIO_S16SYS, kDeviceChannels, kDeviceRate);
}
}  // namespace

std::unique_ptr<SongFeed> SongFeed::create(std::unique_ptr<Mp3Source> source, std::string* why) {
    SDL_AudioStream* stream = newConverter(source->rate(), source->channels());
    if (!stream) {
        *why = "its sample format cannot be played";
        return nullptr;
    }
    return std::unique_ptr<SongFeed>(new SongFeed(std::move(source), stream));
}

SongFeed::SongFeed(std::unique_ptr<Mp3Source> source, SDL_AudioStream* stream)
    : source_(std::move(source)),
      stream_(stream),
      rate_(source_->rate()),
      channels_(source_->channels()),
      chunk_(kChunkBytes) {}

SongFeed::~SongFeed() {
    SDL_FreeAudioStream(stream_);
}

void SongFeed::endOfInput() {
    decoded_ = true;
    SDL_AudioStreamFlush(stream_);
}

bool SongFeed::switchFormat() {
    SDL_AudioStream* next = newConverter(source_->rate(), source_->channels());
    if (!next) return false;
    // What the old converter still holds comes out before the first samples of the new format.
    SDL_AudioStreamFlush(stream_);
    // Bytes not yet handed out from an earlier change stay at the front, consumed ones are
    // dropped, and the old converter's flushed output is appended after them.
    size_t kept = carry_.size() - carryAt_;
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(carryAt_));
    carryAt_ = 0;
    carry_.resize(kept + static_cast<size_t>(SDL_AudioStreamAvailable(stream_)));
    int got =
        SDL_AudioStreamGet(stream_, carry_.data() + kept, static_cast<int>(carry_.size() - kept));
    // A failed get leaves only the kept bytes.
    carry_.resize(kept + static_cast<size_t>(std::max(got, 0)));
    SDL_FreeAudioStream(stream_);
    stream_ = next;
    rate_ = source_->rate();
    channels_ = source_->channels();
    return true;
}

bool SongFeed::decodeMore() {
    if (decoded_) return false;
    size_t got = source_->read(chunk_.data(), chunk_.size());
    // An empty read, a new format that cannot be converted or a failed put all end the song: the
    // converter is flushed and nothing more is decoded.
    if (got == 0 ||
        ((source_->rate() != rate_ || source_->channels() != channels_) && !switchFormat()) ||
        SDL_AudioStreamPut(stream_, chunk_.data(), static_cast<int>(got)) != 0) {
        endOfInput();
        return false;
    }
    return true;
}

int SongFeed::take(int16_t* out, int frames) {
    // With two device channels, 512 frames want 512 × 4 = 2048 bytes.
    const int wanted = frames * kFrameBytes;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    int written = 0;
    while (written < wanted) {
        // What came before a change of format goes first (decodeMore() may add to it).
        if (carryAt_ < carry_.size()) {
            size_t n =
                std::min<size_t>(carry_.size() - carryAt_, static_cast<size_t>(wanted - written));
            std::copy_n(carry_.begin() + static_cast<std::ptrdiff_t>(carryAt_), n, bytes + written);
            carryAt_ += n;
            written += static_cast<int>(n);
            continue;
        }
        // Top up until the converter holds enough or the song has all gone in.
        if (SDL_AudioStreamAvailable(stream_) < wanted - written && decodeMore()) continue;
        int got = SDL_AudioStreamGet(stream_, bytes + written, wanted - written);
        // Nothing left after the flush means the song is over, so a short count is returned.
        if (got <= 0) break;
        written += got;
    }
    // Only whole frames are counted; the bytes of a trailing partial frame are written but not
    // reported.
    return written / kFrameBytes;
}

}  // namespace velmora::media
