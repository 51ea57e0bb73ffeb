// The real back end on a device that the test drives by hand: exact positions, the samples that
// reach the device, and a device that goes away.
#include <gtest/gtest.h>

#include "kit/media/audio_backend.h"
#include "tests/media/fixtures.h"

namespace velmora::media {
namespace {

using testing::fixture;

// Renders only when the test asks it to.
struct HandDevice : AudioDevice {
    // Keeps the render callback the back end hands over, so the test decides when and how many
    // frames are produced; the flag is shared with the fixture.
    explicit HandDevice(RenderFn r, bool* lostFlag) : render(std::move(r)), lostFlag(lostFlag) {}
    // Reads the fixture's flag on every call, so setting lost_ in a test makes the device count as
    // gone from then on.
    bool lost() const override { return *lostFlag; }
    RenderFn render;
    bool* lostFlag;
};

class HandDriven : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioOptions options;
        // Records the newest device and counts openings, so a test can check that reopening a song
        // reuses the same device (opened_ stays 1).
        options.openDevice = [this](RenderFn render, std::string*) {
            auto device = std::make_unique<HandDevice>(std::move(render), &lost_);
            device_ = device.get();
            ++opened_;
            return device;
        };
        media_ = makeAudioBackend(options);
        media_->setNoticeHandler(log_.handler());
    }

    // The next `frames` device frames, as the device would take them.
    std::vector<int16_t> pump(int frames) {
        // Every sample starts at 12345, so silent() only passes when the back end writes zeros,
        // not when it leaves the buffer alone. 4410 frames at 44100 Hz is 100 ms, which is the
        // position the tests expect.
        std::vector<int16_t> out(static_cast<size_t>(frames) * kDeviceChannels, 12345);
        device_->render(out.data(), frames);
        return out;
    }

    static bool silent(const std::vector<int16_t>& samples) {
        for (int16_t s : samples)
            if (s != 0) return false;
        return true;
    }

    bool lost_ = false;
    int opened_ = 0;
    HandDevice* device_ = nullptr;
    std::unique_ptr<MediaBackend> media_;
    testing::NoticeLog log_;
};

TEST_F(HandDriven, StopHoldsThePositionAndResumeGoesOnWithTheNextSample) {
    media_->open(fixture("cbr.mp3"));
    media_->play();
    std::vector<int16_t> whole = pump(8820);  // 200 ms without a break

    // Reopening the same file restarts it at frame 0, so the stopped and resumed halves can be
    // compared sample by sample with the unbroken run.
    media_->open(fixture("cbr.mp3"));
    media_->play();
    std::vector<int16_t> first = pump(4410);
    EXPECT_EQ(media_->position(), 100);
    media_->stop();
    EXPECT_TRUE(silent(pump(4410)));
    EXPECT_EQ(media_->position(), 100);
    media_->resume();
    std::vector<int16_t> second = pump(4410);
    EXPECT_EQ(media_->position(), 200);

    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, whole);
    EXPECT_FALSE(silent(whole));
    EXPECT_EQ(opened_, 1);
}

TEST_F(HandDriven, PlayingToTheEndGivesEverySampleThenSilenceAndPositionEqualsLength) {
    media_->open(fixture("truncated.mp3"));
    media_->play();
    const int frames = 27 * 1152;  // the song, already at the device's rate
    pump(frames - 100);
    EXPECT_LT(media_->position(), media_->length());
    std::vector<int16_t> tail = pump(100);
    EXPECT_LT(media_->position(), media_->length()) << "the last samples are out, not yet past";
    // Only a pump after the last sample moves the position to the length.
    std::vector<int16_t> after = pump(1000);
    EXPECT_EQ(media_->position(), media_->length());
    EXPECT_TRUE(silent(after));
    bool tailSounds = false;
    for (int16_t s : tail)
        tailSounds |= s != 0;
    EXPECT_TRUE(tailSounds) << "the song's last samples reach the device";
}

TEST_F(HandDriven, VolumeScalesTheSamplesAndHoldsForLaterSongs) {
    media_->open(fixture("cbr.mp3"));
    media_->play();
    std::vector<int16_t> full = pump(2000);

    media_->setVolume(500);
    media_->open(fixture("cbr.mp3"));
    media_->play();
    std::vector<int16_t> half = pump(2000);
    ASSERT_EQ(half.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ(half[i], full[i] * 500 / 1000) << i;

    media_->setVolume(0);
    EXPECT_TRUE(silent(pump(2000)));
    media_->setVolume(5000);  // clamped to full
    media_->open(fixture("cbr.mp3"));
    media_->play();
    EXPECT_EQ(pump(2000), full);
}

TEST_F(HandDriven, ADeviceThatGoesAwayGivesWayToTheSilentOneOnce) {
    media_->open(fixture("cbr.mp3"));
    media_->play();
    pump(4410);
    // The loss is noticed on the next query: position stays at the 100 ms already rendered, and
    // exactly one Device notice is logged.
    lost_ = true;
    EXPECT_EQ(media_->position(), 100);
    ASSERT_EQ(log_.count(Notice::Kind::Device), 1);
    testing::sleepMs(200);
    // 100 ms plus about 200 ms of real time on the silent device; 150 leaves room for a slow
    // scheduler.
    EXPECT_GT(media_->position(), 150) << "the silent device plays on in real time";
    EXPECT_EQ(log_.count(Notice::Kind::Device), 1);
}

}  // namespace
}  // namespace velmora::media
