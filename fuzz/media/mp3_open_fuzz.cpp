// Opens any bytes as an MP3 file: the length scan, then decoding and conversion to the device's
// format to the end. Whatever the bytes, this must return, without a crash or a hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/media/mp3_source.h"
#include "kit/media/song_feed.h"

using velmora::media::Mp3Source;
using velmora::media::SongFeed;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("mp3", MFD_CLOEXEC);
    if (fd < 0) return 0;
    for (size_t at = 0; at < size;) {
        ssize_t n = write(fd, data + at, size - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    std::string why;
    std::unique_ptr<Mp3Source> source = Mp3Source::openFd(fd, &why);
    close(fd);
    if (!source) return 0;
    if (source->frames() <= 0 || source->rate() <= 0) __builtin_trap();
    auto feed = SongFeed::create(std::move(source), &why);
    if (!feed) return 0;
    std::vector<int16_t> out(4096 * 2);
    while (feed->take(out.data(), 4096) == 4096) {
    }
    if (feed->take(out.data(), 4096) != 0) __builtin_trap();
    return 0;
}
