/*
 * Imitates a player against a clock without sound or files. open() picks a length from the table
 * of paths, and play, stop and resume only change flags. settle() turns elapsed clock time into
 * position lazily, whenever state is read or changed. Each state-changing call settles first, so
 * the time before it is counted under the old playing flag. Calls to open, play, stop, resume and
 * setVolume are logged in order for tests to read.
 */
#include "kit/media/simulated_backend.h"

#include <algorithm>

#include "kit/media/clock.h"
#include "kit/media/volume_scale.h"
#include "paths/resolve.h"

namespace velmora::media {

SimulatedBackend::SimulatedBackend(std::map<std::string, int64_t> lengths)
    : lengths_(std::move(lengths)) {}

int64_t SimulatedBackend::now() const {
    return clock().nowMs();
}

// Brings the position up to the clock, stopping at the end of the song.
void SimulatedBackend::settle() const {
    int64_t t = now();
    if (playing_) {
        // Example: position 1000, since_ 5000, clock 5400 and length 1200 give min(1200, 1400) =
        // 1200, and playing stops; a clock that went back adds nothing.
        position_ = std::min(length_, position_ + std::max<int64_t>(t - since_, 0));
        if (position_ >= length_) playing_ = false;
    }
    since_ = t;
}

void SimulatedBackend::open(const std::string& path) {
    calls_.push_back("open " + path);
    // The entries stand for files: a path picks one by the same rule as on a disk.
    std::vector<std::string> names;
    for (const auto& e : lengths_)
        names.push_back(e.first);
    const std::optional<std::string> picked = paths::pickName(path, names);
    auto entry = picked ? lengths_.find(*picked) : lengths_.end();
    // Every open resets the song to its start, stopped and not started, even when the path turns
    // out unplayable.
    playing_ = started_ = false;
    position_ = 0;
    since_ = now();
    // An empty path counts as unplayable even when pickName finds an entry for it.
    if (entry == lengths_.end() || path.empty()) {
        openPath_.clear();
        length_ = 0;
        Notice notice{Notice::Kind::Unplayable, path,
                      path.empty() ? "No song to play: the song has no file name."
                                   : "Cannot play \"" + path + "\": the file does not exist."};
        // An installed handler takes the notice instead of it being printed.
        if (notice_)
            notice_(notice);
        else
            printNotice(notice);
        return;
    }
    openPath_ = entry->first;
    // Negative lengths count as 0, so such a song can never play: play() then sees position 0 >=
    // length 0.
    length_ = std::max<int64_t>(entry->second, 0);
}

void SimulatedBackend::play() {
    calls_.push_back("play");
    settle();
    // Nothing plays with no song open or at its end; started_ is what lets resume() continue it
    // later.
    if (openPath_.empty() || position_ >= length_) return;
    playing_ = started_ = true;
}

void SimulatedBackend::stop() {
    calls_.push_back("stop");
    settle();
    playing_ = false;
}

void SimulatedBackend::resume() {
    calls_.push_back("resume");
    settle();
    // resume() only continues a song that play() has started since the last open.
    if (!started_ || position_ >= length_) return;
    playing_ = true;
}

void SimulatedBackend::setVolume(int level) {
    calls_.push_back("volume " + std::to_string(level));
    volume_ = clampVolume(level);
}

int64_t SimulatedBackend::length() const {
    return length_;
}

int64_t SimulatedBackend::position() const {
    settle();
    return position_;
}

void SimulatedBackend::setNoticeHandler(NoticeHandler handler) {
    notice_ = std::move(handler);
}

void SimulatedBackend::setLength(const std::string& path, int64_t ms) {
    lengths_[path] = ms;
}

bool SimulatedBackend::playing() const {
    settle();
    return playing_;
}

}  // namespace velmora::media
