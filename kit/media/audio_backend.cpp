// The real back end. The program's thread opens, starts and stops songs; the device's thread
// takes samples from the open song while it plays. Both meet under one mutex, held only for
// short steps (never while a file is opened and scanned, nor while the device is called: the
// device holds a lock of its own around render()).
//
// The device may queue what it takes well ahead of what is heard. The position counts what has
// been heard, and Stop, Pause and a new song drop what is queued: a stopped song's dropped frames
// are given again at Resume, so it goes on from the first frame that was not heard.
#include "kit/media/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "kit/media/audio_device.h"
#include "kit/media/mp3_source.h"
#include "kit/media/replay_buffer.h"
#include "kit/media/song_feed.h"
#include "kit/media/song_path.h"
#include "kit/media/volume_scale.h"
#include "paths/resolve.h"

namespace velmora::media {

namespace {

// Frames kept for giving back: far more than any device queues.
constexpr size_t kReplayFrames = 2 * kDeviceRate;

class AudioBackend : public MediaBackend {
  public:
    explicit AudioBackend(const AudioOptions& options) : options_(options) {}

    ~AudioBackend() override { device_.reset(); }  // no render call after this

    void open(const std::string& path) override {
        std::string why;
        std::unique_ptr<SongFeed> song = load(path, &why);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            playing_ = false;
        }
        silenceDevice(false);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            song_.swap(song);
            length_ = song_ ? song_->lengthMs() : 0;
            played_ = 0;
            songEnd_ = given_;
            replay_.clear();
            playing_ = started_ = finished_ = false;
        }
        song.reset();  // the song that was open, freed outside the lock
        if (!song_) notify({Notice::Kind::Unplayable, path, unplayableMessage(path, why)});
    }

    void play() override {
        if (!playable()) return;
        ensureDevice();
        bool go = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (song_ && !finished_) go = playing_ = started_ = true;
        }
        if (go) device_->hold(false);
    }

    void stop() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            playing_ = false;
        }
        silenceDevice(true);
    }

    void resume() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!song_ || !started_ || finished_ || playing_) return;
        }
        ensureDevice();
        bool go = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (song_ && started_ && !finished_) go = playing_ = true;
        }
        if (go) device_->hold(false);
    }

    void setVolume(int level) override { volume_ = clampVolume(level); }

    int64_t length() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return length_;
    }

    int64_t position() const override {
        // Reading the position is where the program polls; no backend is ever made const.
        return const_cast<AudioBackend*>(this)->poll();
    }

    void setNoticeHandler(NoticeHandler handler) override { notice_ = std::move(handler); }

  private:
    static std::unique_ptr<SongFeed> load(const std::string& path, std::string* why) {
        if (path.empty()) return nullptr;
        std::optional<std::string> file = paths::resolve(path, paths::Want::File);
        if (!file) {
            *why = whyNoPlainFile(path);
            return nullptr;
        }
        std::unique_ptr<Mp3Source> source = Mp3Source::openFile(*file, why);
        if (!source) return nullptr;
        return SongFeed::create(std::move(source), why);
    }

    static std::string unplayableMessage(const std::string& path, const std::string& why) {
        if (path.empty()) return "No song to play: the song has no file name.";
        return "Cannot play \"" + path + "\": " + why + ".";
    }

    bool playable() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return song_ && !finished_;
    }

    // Opens the device at the first song that plays; without a sound device the silent one
    // takes its place, and the user hears of it once.
    void ensureDevice() {
        if (device_) return;
        RenderFn render = [this](int16_t* out, int frames) { this->render(out, frames); };
        std::string why;
        if (options_.device == AudioOptions::Device::Automatic)
            device_ = options_.openDevice ? options_.openDevice(render, &why)
                                          : openSoundDevice(render, &why);
        if (!device_) {
            device_ = openSilentDevice(render);
            if (options_.device == AudioOptions::Device::Automatic)
                notify({Notice::Kind::Device, "",
                        "No sound device could be opened (" + why + "); songs play silently."});
        }
    }

    // Holds the device and drops what it has queued. The song frames among them are given again
    // at Resume when keep is set; a new song forgets them.
    void silenceDevice(bool keep) {
        if (!device_) return;
        device_->hold(true);
        int64_t dropped = std::max<int64_t>(device_->dropQueued(), 0);
        std::lock_guard<std::mutex> lock(mutex_);
        dropped = std::min(dropped, given_);
        // The queue ends at given_; the song's frames in it are those up to songEnd_.
        int64_t songFrames = std::clamp<int64_t>(songEnd_ - (given_ - dropped), 0, played_);
        given_ -= dropped;
        songEnd_ = std::min(songEnd_, given_);
        if (!keep || songFrames == 0) return;
        int64_t back = replay_.giveBack(songFrames);
        played_ -= back;
        if (back > 0) finished_ = false;
    }

    // A device that has gone away would hold the song where it is for good; the silent device
    // takes over, so the song still ends.
    void replaceLostDevice() {
        if (!device_ || !device_->lost()) return;
        device_.reset();
        {
            // What the lost device held is gone with it, unheard.
            std::lock_guard<std::mutex> lock(mutex_);
            songEnd_ = given_;
        }
        device_ = openSilentDevice([this](int16_t* out, int frames) { render(out, frames); });
        notify({Notice::Kind::Device, "", "The sound device has gone away; songs play silently."});
        bool go;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            go = playing_;
        }
        device_->hold(!go);
    }

    // The position in what has been heard; a song that has ended lets its device rest.
    int64_t poll() {
        replaceLostDevice();
        int64_t given;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            given = given_;
        }
        // Read between two looks at given_: a render in between only makes the position lag.
        const int64_t queued = device_ ? std::max<int64_t>(device_->queuedFrames(), 0) : 0;
        bool rest = false;
        int64_t result;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            int64_t heardUpTo = given - std::min(queued, given);
            int64_t unheard = std::clamp<int64_t>(songEnd_ - heardUpTo, 0, played_);
            if (finished_ && unheard == 0) {
                rest = !resting_;
                resting_ = true;
                result = length_;
            } else {
                // Until the last sample has been heard the song has not reached its end,
                // whatever the converter's rounding makes of the count.
                int64_t ms = (played_ - unheard) * 1000 / kDeviceRate;
                result = std::min(ms, std::max<int64_t>(length_ - 1, 0));
            }
        }
        if (rest && device_) device_->hold(true);
        return result;
    }

    // On the device's thread.
    void render(int16_t* out, int frames) {
        int written = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (playing_ && song_) {
                resting_ = false;
                written = replay_.takeReplay(out, frames);
                written += song_->take(out + static_cast<size_t>(written) * kDeviceChannels,
                                       frames - written);
                replay_.given(out, written);
                played_ += written;
                if (written > 0) songEnd_ = given_ + written;
                if (written < frames) {
                    finished_ = true;
                    playing_ = false;
                }
            }
            given_ += frames;
        }
        std::fill(out + static_cast<size_t>(written) * kDeviceChannels,
                  out + static_cast<size_t>(frames) * kDeviceChannels, int16_t{0});
        applyVolume(out, static_cast<size_t>(written) * kDeviceChannels, volume_.load());
    }

    void notify(const Notice& notice) {
        if (notice_)
            notice_(notice);
        else
            printNotice(notice);
    }

    const AudioOptions options_;
    NoticeHandler notice_;
    std::atomic<int> volume_{kFullVolume};

    mutable std::mutex mutex_;  // guards the song and its state, shared with render()
    std::unique_ptr<SongFeed> song_;
    int64_t length_ = 0;
    int64_t played_ = 0;   // device frames of the song given to the device and not dropped
    int64_t given_ = 0;    // every frame given to the device (silence too), less those dropped
    int64_t songEnd_ = 0;  // given_ just after the song's latest frame went out
    ReplayBuffer replay_{kReplayFrames};
    bool playing_ = false;
    bool started_ = false;   // played since it was opened (so Resume has something to continue)
    bool finished_ = false;  // every frame of the song given to the device
    bool resting_ = false;   // held after the song was heard to its end

    std::unique_ptr<AudioDevice> device_;  // last: stops before the state above goes
};

}  // namespace

std::unique_ptr<MediaBackend> makeAudioBackend(const AudioOptions& options) {
    return std::make_unique<AudioBackend>(options);
}

}  // namespace velmora::media
