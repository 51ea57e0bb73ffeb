// A song's samples in the device's format, decoded as the device asks for them: the song's own
// rate and channel count (which may change on the way) are converted to the device's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/media/mp3_source.h"

struct _SDL_AudioStream;

namespace velmora::media {

class SongFeed {
  public:
    // Null, with *why set, when the song's format cannot be converted.
    // REQUIRES: source is not null.
    static std::unique_ptr<SongFeed> create(std::unique_ptr<Mp3Source> source, std::string* why);
    ~SongFeed();
    SongFeed(const SongFeed&) = delete;
    SongFeed& operator=(const SongFeed&) = delete;

    int64_t lengthMs() const { return source_->lengthMs(); }

    // Writes up to `frames` device frames at out and returns how many; fewer only at the end of
    // the song, and 0 from then on. The converter is flushed at the end, so the song's last
    // decoded samples come out too.
    int take(int16_t* out, int frames);

  private:
    SongFeed(std::unique_ptr<Mp3Source> source, _SDL_AudioStream* stream);
    // Decodes one more chunk into the converter; false once the song has ended.
    bool decodeMore();
    // A converter for the source's new format; what the old one holds moves to carry_.
    bool switchFormat();
    void endOfInput();

    std::unique_ptr<Mp3Source> source_;
    _SDL_AudioStream* stream_;
    long rate_;  // the format stream_ converts from
    int channels_;
    std::vector<unsigned char> chunk_;
    // Device samples converted before a change of format, given out before the converter's.
    std::vector<unsigned char> carry_;
    size_t carryAt_ = 0;
    bool decoded_ = false;  // the whole song has gone into the converter
};

}  // namespace velmora::media
