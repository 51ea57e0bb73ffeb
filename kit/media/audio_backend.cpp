// The real back end. The program's thread opens, starts and stops songs; the device's thread
// takes samples from the open song while it plays. Both meet under one mutex, held only for
// short steps (never while a file is opened and scanned, nor while the device starts or stops).
#include "kit/media/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "kit/media/audio_device.h"
#include "kit/media/mp3_source.h"
#include "kit/media/song_feed.h"
#include "kit/media/song_path.h"
#include "kit/media/volume.h"
#include "paths/resolve.h"

namespace velmora::media {

namespace {

class AudioBackend : public MediaBackend {
  public:
    explicit AudioBackend(const AudioOptions& options) : options_(options) {}

    ~AudioBackend() override { device_.reset(); }  // no render call after this

    void open(const std::string& path) override {
        std::string why;
        std::unique_ptr<SongFeed> song = load(path, &why);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            song_.swap(song);
            length_ = song_ ? song_->lengthMs() : 0;
            played_ = 0;
            playing_ = started_ = finished_ = false;
        }
        song.reset();  // the song that was open, freed outside the lock
        if (!song_) notify({Notice::Kind::Unplayable, path, unplayableMessage(path, why)});
    }

    void play() override {
        if (!playable()) return;
        ensureDevice();
        std::lock_guard<std::mutex> lock(mutex_);
        if (song_ && !finished_) playing_ = started_ = true;
    }

    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        playing_ = false;
    }

    void resume() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!song_ || !started_ || finished_ || playing_) return;
        }
        ensureDevice();
        std::lock_guard<std::mutex> lock(mutex_);
        if (song_ && started_ && !finished_) playing_ = true;
    }

    void setVolume(int level) override { volume_ = clampVolume(level); }

    int64_t length() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return length_;
    }

    int64_t position() const override {
        // Reading the position is where the program polls; no backend is ever made const.
        const_cast<AudioBackend*>(this)->replaceLostDevice();
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_) return length_;
        // Until the last sample has gone out the song has not reached its end, whatever the
        // converter's rounding makes of the count.
        int64_t ms = played_ * 1000 / kDeviceRate;
        return std::min(ms, std::max<int64_t>(length_ - 1, 0));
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
                                          : openSdlDevice(render, &why);
        if (!device_) {
            device_ = openSilentDevice(render);
            if (options_.device == AudioOptions::Device::Automatic)
                notify({Notice::Kind::Device, "",
                        "No sound device could be opened (" + why + "); songs play silently."});
        }
    }

    // A device that has gone away would hold the song where it is for good; the silent device
    // takes over, so the song still ends. Checked where the program polls the position.
    void replaceLostDevice() {
        if (!device_ || !device_->lost()) return;
        device_.reset();
        device_ = openSilentDevice([this](int16_t* out, int frames) { render(out, frames); });
        notify({Notice::Kind::Device, "", "The sound device has gone away; songs play silently."});
    }

    // On the device's thread.
    void render(int16_t* out, int frames) {
        int written = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (playing_ && song_) {
                written = song_->take(out, frames);
                played_ += written;
                if (written < frames) {
                    finished_ = true;
                    playing_ = false;
                }
            }
        }
        std::fill(out + written * kDeviceChannels, out + frames * kDeviceChannels, int16_t{0});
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
    int64_t played_ = 0;  // device frames of the song given to the device
    bool playing_ = false;
    bool started_ = false;   // played since it was opened (so Resume has something to continue)
    bool finished_ = false;  // played to its end

    std::unique_ptr<AudioDevice> device_;  // last: stops before the state above goes
};

}  // namespace

std::unique_ptr<MediaBackend> makeAudioBackend(const AudioOptions& options) {
    return std::make_unique<AudioBackend>(options);
}

}  // namespace velmora::media
