#include "kit/media/mp3_source.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "kit/media/song_path.h"

namespace velmora::media {

namespace {

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Reads that return nothing without ending the stream are given up after this many, so a
// stream that makes no progress cannot hold the audio thread.
constexpr int kMaxEmptyReads = 64;

}  // namespace

Mp3Source::Mp3Source(mpg123_handle* handle, int fd) : handle_(handle), fd_(fd) {}

Mp3Source::~Mp3Source() {
    mpg123_close(handle_);
    mpg123_delete(handle_);
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<Mp3Source> Mp3Source::openFile(const std::string& path, std::string* why) {
    // Not blocking: a pipe put at the name since it was looked up would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = whyOpenFailed(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = "it is not a file";
        return nullptr;
    }
    auto source = openFd(fd, why);
    ::close(fd);
    return source;
}

std::unique_ptr<Mp3Source> Mp3Source::openFd(int fd, std::string* why) {
    initLibrary();
    int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        *why = std::strerror(errno);
        return nullptr;
    }
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (!handle) {
        ::close(own);
        *why = "the decoder could not be started";
        return nullptr;
    }
    std::unique_ptr<Mp3Source> source(new Mp3Source(handle, own));
    mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Signed 16-bit output at whatever rate and channel count the stream has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    int encoding = 0;
    if (mpg123_open_fd(handle, own) != MPG123_OK ||
        mpg123_getformat(handle, &source->rate_, &source->channels_, &encoding) != MPG123_OK ||
        source->rate_ <= 0 || source->channels_ <= 0) {
        *why = "it holds no MP3 audio";
        return nullptr;
    }
    if (mpg123_scan(handle) != MPG123_OK) {
        *why = "it could not be read to its end";
        return nullptr;
    }
    off_t frames = mpg123_length(handle);
    if (frames <= 0) {
        *why = "it holds no MP3 audio";
        return nullptr;
    }
    source->frames_ = frames;
    source->startRate_ = source->rate_;
    return source;
}

size_t Mp3Source::read(unsigned char* out, size_t bytes) {
    if (formatChanged_) takeFormat();
    int empty = 0;
    while (!ended_) {
        size_t done = 0;
        int rc = mpg123_read(handle_, out, bytes, &done);
        // The last bytes come with MPG123_DONE: they count like any others. Bytes that come with
        // MPG123_NEW_FORMAT are still in the format before it.
        if (rc == MPG123_NEW_FORMAT)
            formatChanged_ = true;
        else if (rc != MPG123_OK)
            ended_ = true;
        if (done > 0) return done;
        if (formatChanged_) takeFormat();
        if (++empty >= kMaxEmptyReads) ended_ = true;
    }
    return 0;
}

void Mp3Source::takeFormat() {
    formatChanged_ = false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0)
        ended_ = true;
    else
        rate_ = rate, channels_ = channels;
}

}  // namespace velmora::media
