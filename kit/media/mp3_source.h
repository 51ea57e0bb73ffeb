// One MP3 file decoded by libmpg123 into interleaved signed 16-bit samples.
//
// The length comes from a full scan of the frames, so a truncated file reports what it really
// holds (not what its header promises), and the encoder's delay and padding are trimmed when the
// file says how much they are. A stream may change its rate or channel count on the way (files
// put together from others do); rate() and channels() always give the format of the samples
// that the last read() returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace velmora::media {

class Mp3Source {
  public:
    // Opens the regular file at `path` (taken exactly as given). On failure returns null and puts
    // the reason, one short phrase such as "the file does not exist", into *why.
    static std::unique_ptr<Mp3Source> openFile(const std::string& path, std::string* why);
    // As openFile, on a descriptor of its own (the caller keeps fd and closes it).
    static std::unique_ptr<Mp3Source> openFd(int fd, std::string* why);

    ~Mp3Source();
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    long rate() const { return rate_; }
    int channels() const { return channels_; }
    // Samples per channel of the whole song, and that as milliseconds (rounded down), at the
    // format the song starts with.
    int64_t frames() const { return frames_; }
    int64_t lengthMs() const { return frames_ * 1000 / startRate_; }

    // Decodes up to `bytes` bytes of samples into out and returns how many it wrote; 0 once the
    // song has ended (its end, a read error or a frame the decoder gives up on).
    size_t read(unsigned char* out, size_t bytes);

  private:
    Mp3Source(mpg123_handle_struct* handle, int fd);
    // Takes the stream's new format; ends the song when there is none.
    void takeFormat();

    mpg123_handle_struct* handle_;
    int fd_;
    long rate_ = 0;
    int channels_ = 0;
    long startRate_ = 0;
    int64_t frames_ = 0;
    bool formatChanged_ = false;
    bool ended_ = false;
};

}  // namespace velmora::media
