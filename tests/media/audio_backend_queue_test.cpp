// The real back end on a device that queues ahead of what is heard, as the sound server's does:
// the position counts what has been heard, Stop and a new song drop the queue and no old audio
// comes out after them, and a volume change is heard within the queue's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "kit/media/audio_backend.h"
#include "tests/media/fixtures.h"

namespace velmora::media {
namespace {

using testing::fixture;

// Keeps `capacity` frames queued beyond what is heard, asking for more as frames are heard;
// held, it asks for nothing and what it still holds plays out.
struct QueueDevice : AudioDevice {
    QueueDevice(RenderFn r, int capacity) : render(std::move(r)), capacity(capacity) {}

    int64_t queuedFrames() const override { return static_cast<int64_t>(queue.size()) / 2; }
    int64_t dropQueued() override {
        int64_t n = queuedFrames();
        queue.clear();
        ++drops;
        return n;
    }
    void hold(bool h) override { held = h; }

    // The next `frames` frames that sound, taken in steps of 10 ms.
    std::vector<int16_t> hear(int frames) {
        std::vector<int16_t> heard;
        for (int left = frames; left > 0;) {
            const int step = std::min(left, 441);
            if (!held) {
                int ask = capacity + step - static_cast<int>(queuedFrames());
                std::vector<int16_t> got(static_cast<size_t>(std::max(ask, 0)) * kDeviceChannels);
                if (ask > 0) render(got.data(), ask);
                queue.insert(queue.end(), got.begin(), got.end());
            }
            for (int i = 0; i < step * kDeviceChannels; ++i) {
                heard.push_back(queue.empty() ? int16_t{0} : queue.front());
                if (!queue.empty()) queue.pop_front();
            }
            left -= step;
        }
        return heard;
    }

    RenderFn render;
    int capacity;
    std::deque<int16_t> queue;
    bool held = false;
    int drops = 0;
};

constexpr int kQueue = kDeviceRate * kServerBufferMs / 1000;

class Queued : public ::testing::Test {
  protected:
    // A back end on a device queueing `capacity` frames.
    std::unique_ptr<MediaBackend> backend(int capacity, QueueDevice** device) {
        AudioOptions options;
        options.openDevice = [capacity, device](RenderFn render, std::string*) {
            auto d = std::make_unique<QueueDevice>(std::move(render), capacity);
            *device = d.get();
            return d;
        };
        auto media = makeAudioBackend(options);
        media->setNoticeHandler(log_.handler());
        return media;
    }

    // The first `frames` frames of a song, as a device that queues nothing hears them.
    std::vector<int16_t> reference(const std::string& song, int frames) {
        QueueDevice* device = nullptr;
        auto media = backend(0, &device);
        media->open(fixture(song));
        media->play();
        return device->hear(frames);
    }

    static bool silent(const std::vector<int16_t>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
    }

    static std::vector<int16_t> join(std::vector<std::vector<int16_t>> parts) {
        std::vector<int16_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    testing::NoticeLog log_;
};

TEST_F(Queued, ThePositionIsWhatHasBeenHeardNotWhatHasBeenQueued) {
    QueueDevice* device = nullptr;
    auto media = backend(kQueue, &device);
    media->open(fixture("cbr.mp3"));
    media->play();
    device->hear(4410);
    EXPECT_EQ(device->queuedFrames(), kQueue);
    EXPECT_EQ(media->position(), 100);
}

TEST_F(Queued, StopDropsTheQueueAndResumeGoesOnFromTheFirstFrameNotHeard) {
    const std::vector<int16_t> whole = reference("cbr.mp3", 22050);
    ASSERT_FALSE(silent(whole));
    QueueDevice* device = nullptr;
    auto media = backend(kQueue, &device);
    media->open(fixture("cbr.mp3"));
    media->play();
    std::vector<std::vector<int16_t>> heard;
    heard.push_back(device->hear(4410));
    // Stops shorter than the queue, and again before what was given back has all been heard.
    for (int frames : {8820, 1000, 300, 2205}) {
        SCOPED_TRACE(frames);
        const int64_t at = media->position();
        media->stop();
        EXPECT_TRUE(device->queue.empty()) << "what was queued is dropped, not played out";
        EXPECT_TRUE(device->held);
        EXPECT_TRUE(silent(device->hear(2000)));
        EXPECT_EQ(media->position(), at);
        media->resume();
        heard.push_back(device->hear(frames));
    }
    const std::vector<int16_t> all = join(heard);
    ASSERT_LE(all.size(), whole.size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), whole.begin()))
        << "no frame lost or repeated across the stops";
    EXPECT_EQ(media->position(), static_cast<int64_t>(all.size() / 2 * 1000 / kDeviceRate));
}

TEST_F(Queued, ANewSongDropsTheOldOnesQueueAndStartsFromItsBeginning) {
    const std::vector<int16_t> cbr = reference("cbr.mp3", 4410);
    QueueDevice* device = nullptr;
    auto media = backend(kQueue, &device);
    media->open(fixture("vbr.mp3"));
    media->play();
    device->hear(8820);
    const int drops = device->drops;

    media->open(fixture("cbr.mp3"));  // Next, Previous, Last, and Play during playback
    EXPECT_EQ(device->drops, drops + 1);
    EXPECT_TRUE(silent(device->hear(2000))) << "nothing of the old song after the new one opens";
    EXPECT_EQ(media->position(), 0);
    media->play();
    EXPECT_EQ(device->hear(4410), cbr);
    EXPECT_EQ(media->position(), 100);

    media->open("");  // a song that cannot play silences the old one all the same
    EXPECT_TRUE(silent(device->hear(2000)));
    EXPECT_EQ(log_.count(Notice::Kind::Unplayable), 1);
}

TEST_F(Queued, ASongEndsWhenItsLastFrameHasBeenHeardAndTheDeviceThenRests) {
    QueueDevice* device = nullptr;
    auto media = backend(kQueue, &device);
    media->open(fixture("truncated.mp3"));
    media->play();
    const int frames = 27 * 1152;  // the song, already at the device's rate
    device->hear(frames - 100);
    EXPECT_LT(media->position(), media->length()) << "its tail is still queued";
    std::vector<int16_t> tail = device->hear(100);
    EXPECT_FALSE(silent(tail)) << "the song's last samples are heard, not cut off";
    EXPECT_EQ(media->position(), media->length());
    EXPECT_TRUE(device->held);
}

TEST_F(Queued, AVolumeChangeIsHeardWithinTheQueue) {
    static_assert(kServerBufferMs <= 200, "a volume change is heard within 0.2 s");
    QueueDevice* device = nullptr;
    auto media = backend(kQueue, &device);
    media->open(fixture("cbr.mp3"));
    media->play();
    device->hear(4410);
    media->setVolume(0);
    std::vector<int16_t> after = device->hear(kQueue + 2205);
    std::vector<int16_t> late(after.begin() + kQueue * kDeviceChannels, after.end());
    EXPECT_TRUE(silent(late)) << "silent from " << kServerBufferMs << " ms after the change";
    EXPECT_FALSE(silent(after)) << "what was queued before the change still plays";
}

}  // namespace
}  // namespace velmora::media
