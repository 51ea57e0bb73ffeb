// The simulated back end follows the test clock exactly as the real one follows real time.
#include "kit/media/simulated_backend.h"

#include <gtest/gtest.h>

#include "kit/media/clock.h"
#include "tests/media/fixtures.h"

namespace velmora::media {
namespace {

// setClock returns the previous clock, so TearDown can put it back and the test clock never
// outlives the test. The back end knows two songs, of lengths 3000 and 5000, and every notice goes
// to log_.
class Simulated : public ::testing::Test {
  protected:
    void SetUp() override {
        before_ = media::setClock(&clock_);
        media_.setNoticeHandler(log_.handler());
    }
    void TearDown() override { media::setClock(before_); }

    media::TestClock clock_;
    media::Clock* before_ = nullptr;
    SimulatedBackend media_{{{"C:/Music/One.mp3", 3000}, {"C:/Music/Two.mp3", 5000}}};
    testing::NoticeLog log_;
};

// The position moves only while playing. At 1200 it holds through a stop, and resume continues
// from there: 1200 + 1000 = 2200. Another 10000 would give 12200, but it stops at the length 3000
// and playing turns false. Neither resume nor play moves a finished song again.
TEST_F(Simulated, PositionFollowsTheClockHoldsWhileStoppedAndEndsAtTheLength) {
    media_.open("C:/Music/One.mp3");
    EXPECT_EQ(media_.length(), 3000);
    EXPECT_EQ(media_.position(), 0);
    clock_.advance(500);
    EXPECT_EQ(media_.position(), 0) << "opened, not playing";
    media_.play();
    clock_.advance(1200);
    EXPECT_EQ(media_.position(), 1200);
    media_.stop();
    clock_.advance(5000);
    EXPECT_EQ(media_.position(), 1200);
    media_.resume();
    clock_.sleepMs(1000);
    EXPECT_EQ(media_.position(), 2200);
    clock_.advance(10000);
    EXPECT_EQ(media_.position(), media_.length());
    EXPECT_FALSE(media_.playing());
    media_.resume();
    media_.play();
    clock_.advance(1000);
    EXPECT_EQ(media_.position(), 3000) << "nothing left to play";
    EXPECT_TRUE(log_.notices.empty());
}

// Opening a second song while one plays replaces it. The path is matched without regard to case,
// but openPath reports the stored spelling. The new song starts at 0, stopped, and resume does
// nothing for a song never stopped; only play starts it.
TEST_F(Simulated, OpenReplacesAPlayingSongAndMatchesPathsWithoutRegardToCase) {
    media_.open("C:/Music/One.mp3");
    media_.play();
    clock_.advance(1000);
    media_.open("C:/MUSIC/TWO.MP3");
    EXPECT_EQ(media_.openPath(), "C:/Music/Two.mp3");
    EXPECT_EQ(media_.length(), 5000);
    EXPECT_EQ(media_.position(), 0);
    clock_.advance(1000);
    EXPECT_EQ(media_.position(), 0);
    media_.resume();  // nothing was stopped in this song
    clock_.advance(1000);
    EXPECT_EQ(media_.position(), 0);
    media_.play();
    clock_.advance(700);
    EXPECT_EQ(media_.position(), 700);
}

// One is playing at 400 before each bad open, so the checks also show the failed open closing it.
// Each bad path gives exactly one Unplayable notice carrying the path as given. Afterwards play
// has nothing to move: length 0, position 0.
TEST_F(Simulated, UnknownOrEmptyPathsAreReportedAndLeaveNothingOpen) {
    for (std::string path : {"C:/Music/Three.mp3", ""}) {
        SCOPED_TRACE(path);
        media_.open("C:/Music/One.mp3");
        media_.play();
        clock_.advance(400);
        log_.notices.clear();
        media_.open(path);
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_EQ(log_.notices[0].kind, Notice::Kind::Unplayable);
        EXPECT_EQ(log_.notices[0].path, path);
        media_.play();
        clock_.advance(400);
        EXPECT_EQ(media_.length(), 0);
        EXPECT_EQ(media_.position(), 0);
        EXPECT_EQ(media_.openPath(), "");
    }
}

// The volume starts at 1000, and values outside 0 to 1000 are clamped, so 1500 gives 1000 and -3
// gives 0. The level carries over into the next song. calls() records the raw arguments, not the
// clamped values, and reading the volume adds no entry.
TEST_F(Simulated, RecordsCallsAndKeepsTheVolumeAcrossSongs) {
    EXPECT_EQ(media_.volume(), 1000);
    media_.setVolume(700);
    media_.open("C:/Music/One.mp3");
    media_.play();
    media_.stop();
    media_.resume();
    media_.setVolume(1500);
    EXPECT_EQ(media_.volume(), 1000);
    media_.setVolume(-3);
    EXPECT_EQ(media_.volume(), 0);
    media_.open("C:/Music/Two.mp3");
    EXPECT_EQ(media_.volume(), 0);
    const std::vector<std::string> expected = {
        "volume 700", "open C:/Music/One.mp3", "play",      "stop",
        "resume",     "volume 1500",           "volume -3", "open C:/Music/Two.mp3"};
    EXPECT_EQ(media_.calls(), expected);
}

}  // namespace
}  // namespace velmora::media
