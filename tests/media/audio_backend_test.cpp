// The real back end in real time, on SDL's dummy driver and on the silent device. The sleeps are
// short and the bounds loose: these show that a song advances, holds and ends, not how fast.
#include "kit/media/audio_backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include <ostream>

#include "tests/media/fixtures.h"
#include "tests/support/scratch_folder.h"

namespace velmora::media {

// Names the device in the test list.
void PrintTo(AudioOptions::Device device, std::ostream* os) {
    *os << (device == AudioOptions::Device::Silent ? "silent device" : "SDL device");
}

namespace {

using testing::fixture;
using testing::sleepMs;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Polls until the song has reached its end, for at most `ms` milliseconds.
bool playsToItsEnd(MediaBackend& media, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (media.position() >= media.length()) return true;
        sleepMs(20);
    }
    return media.position() >= media.length();
}

class AudioBackendTest : public ::testing::TestWithParam<AudioOptions::Device> {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioOptions options;
        options.device = GetParam();
        media_ = makeAudioBackend(options);
        media_->setNoticeHandler(log_.handler());
    }
    void TearDown() override {
        // SDL's dummy driver and the silent device both open without complaint.
        EXPECT_EQ(log_.count(Notice::Kind::Device), 0);
    }

    std::unique_ptr<MediaBackend> media_;
    testing::NoticeLog log_;
};

TEST_P(AudioBackendTest, PositionAdvancesHoldsWhileStoppedAndResumes) {
    media_->open(fixture("cbr.mp3"));
    EXPECT_EQ(media_->length(), 1000);
    EXPECT_EQ(media_->position(), 0);
    media_->play();  // returns at once; the song plays on the device's thread
    sleepMs(300);
    int64_t playing = media_->position();
    EXPECT_GT(playing, 100);
    EXPECT_LT(playing, 700);

    media_->stop();
    int64_t stopped = media_->position();
    EXPECT_GE(stopped, playing);
    sleepMs(200);
    EXPECT_EQ(media_->position(), stopped);

    media_->resume();
    sleepMs(200);
    EXPECT_GT(media_->position(), stopped + 50);
    EXPECT_TRUE(log_.notices.empty());
}

TEST_P(AudioBackendTest, TruncatedSongPlaysToItsEndWherePositionEqualsLength) {
    media_->open(fixture("truncated.mp3"));
    ASSERT_EQ(media_->length(), 705);
    media_->play();
    sleepMs(100);
    EXPECT_LT(media_->position(), media_->length());
    ASSERT_TRUE(playsToItsEnd(*media_, 3000)) << media_->position();
    EXPECT_EQ(media_->position(), media_->length());
    sleepMs(100);
    media_->play();  // nothing left to play: it stays at its end
    media_->resume();
    EXPECT_EQ(media_->position(), 705);
}

TEST_P(AudioBackendTest, OpenReplacesAPlayingSong) {
    media_->open(fixture("vbr.mp3"));
    EXPECT_EQ(media_->length(), 1500);
    media_->play();
    sleepMs(200);
    ASSERT_GT(media_->position(), 0);

    media_->open(fixture("cbr.mp3"));
    EXPECT_EQ(media_->length(), 1000);
    EXPECT_EQ(media_->position(), 0);
    sleepMs(150);
    EXPECT_EQ(media_->position(), 0) << "the new song waits for Play";
    media_->resume();  // nothing stopped in this song yet
    sleepMs(100);
    EXPECT_EQ(media_->position(), 0);

    media_->play();
    sleepMs(200);
    EXPECT_GT(media_->position(), 50);
    EXPECT_LT(media_->position(), 600);
}

TEST_P(AudioBackendTest, PathsOfAnyLetterCaseReachTheirFile) {
    media_->open(upper(fixture("cbr.mp3")));
    EXPECT_EQ(media_->length(), 1000);
    EXPECT_TRUE(log_.notices.empty());
}

TEST_P(AudioBackendTest, UnplayablePathsAreReportedAndLeaveLengthAndPositionZero) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {fixture("missing.mp3"),
         "Cannot play \"" + fixture("missing.mp3") + "\": the file does not exist."},
        {fixture("random.mp3"),
         "Cannot play \"" + fixture("random.mp3") + "\": it holds no MP3 audio."},
        {fixture("empty.mp3"),
         "Cannot play \"" + fixture("empty.mp3") + "\": it holds no MP3 audio."},
        {fixture(""), "Cannot play \"" + fixture("") + "\": it is not a file."},
        {"", "No song to play: the song has no file name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        media_->open(fixture("cbr.mp3"));
        media_->play();
        sleepMs(50);
        log_.notices.clear();

        media_->open(c.path);
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_EQ(log_.notices[0].kind, Notice::Kind::Unplayable);
        EXPECT_EQ(log_.notices[0].path, c.path);
        EXPECT_EQ(log_.notices[0].message, c.message);
        media_->play();
        media_->resume();
        sleepMs(60);
        EXPECT_EQ(media_->length(), 0);
        EXPECT_EQ(media_->position(), 0);
    }
}

// A song path whose entry is no plain file is told for what it is, never opened for reading
// (a pipe would wait for a writer): not a file, cannot be read, or does not exist.
TEST_P(AudioBackendTest, PathsThatAreNoPlainFileAreToldForWhatTheyAre) {
    const velmora::testing::ScratchFolder scratch("velmora-songs");
    const std::filesystem::path& d = scratch.path();
    ASSERT_EQ(::mkfifo((d / "pipe.mp3").c_str(), 0600), 0);
    std::filesystem::create_directory(d / "folder.mp3");
    std::filesystem::create_symlink("loop_b.mp3", d / "loop_a.mp3");
    std::filesystem::create_symlink("loop_a.mp3", d / "loop_b.mp3");
    std::filesystem::create_symlink("nowhere.mp3", d / "dangling.mp3");
    std::filesystem::create_symlink(d / "pipe.mp3", d / "to_pipe.mp3");
    const struct {
        std::string path, why;
    } cases[] = {
        {(d / "pipe.mp3").string(), "it is not a file"},
        {(d / "PIPE.MP3").string(), "it is not a file"},
        {(d / "to_pipe.mp3").string(), "it is not a file"},
        {(d / "folder.mp3").string(), "it is not a file"},
        {"/dev/null", "it is not a file"},
        {(d / "loop_a.mp3").string(), "it cannot be read"},
        {(d / "dangling.mp3").string(), "the file does not exist"},
        {(d / "missing.mp3").string(), "the file does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log_.notices.clear();
        media_->open(c.path);
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_EQ(log_.notices[0].message, "Cannot play \"" + c.path + "\": " + c.why + ".");
        EXPECT_EQ(media_->length(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioBackendTest,
                         ::testing::Values(AudioOptions::Device::Automatic,
                                           AudioOptions::Device::Silent),
                         [](const auto& info) {
                             return info.param == AudioOptions::Device::Silent ? "Silent" : "Sdl";
                         });

// Without any sound device the songs play on the silent device, and the user hears of it once.
TEST(AudioBackendFallback, NoSoundDeviceFallsBackToTheSilentOneAndSaysSoOnce) {
    const char* was = getenv("SDL_AUDIODRIVER");
    std::string before = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::NoticeLog log;
    {
        auto media = makeAudioBackend();
        media->setNoticeHandler(log.handler());
        media->open(fixture("cbr.mp3"));
        media->play();
        sleepMs(200);
        EXPECT_GT(media->position(), 50);
        media->stop();
        media->play();
        media->open(fixture("vbr.mp3"));
        media->play();
        sleepMs(50);
    }
    if (was)
        setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(log.notices[0].kind, Notice::Kind::Device);
    EXPECT_NE(log.notices[0].message.find("songs play silently"), std::string::npos);
}

}  // namespace
}  // namespace velmora::media
