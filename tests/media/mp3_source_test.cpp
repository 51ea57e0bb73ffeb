// The decoder's view of the fixtures: their lengths, every sample decoded, and the files that
// hold no MP3 audio.
#include "kit/media/mp3_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/media/song_feed.h"
#include "tests/media/fixtures.h"

namespace velmora::media {
namespace {

using testing::fixture;

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whole MPEG-1 Layer III audio frames in `bytes`, walked header by header: a frame is
// 144 * bitrate / rate bytes plus its padding byte; the first frame, holding the encoder's
// "Info" or "Xing" tag, carries no audio; a frame cut off by the end of the file does not count.
int wholeAudioFrames(const std::vector<unsigned char>& bytes) {
    static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRates[] = {44100, 48000, 32000};
    size_t at = 0;
    int frames = 0;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF && (bytes[at + 1] & 0xFE) == 0xFA) {
        int kbps = kKbps[bytes[at + 2] >> 4];
        int rate = kRates[(bytes[at + 2] >> 2) & 3];
        size_t size = 144 * kbps * 1000 / rate + ((bytes[at + 2] >> 1) & 1);
        if (at + size > bytes.size()) break;
        std::string head(bytes.begin() + at, bytes.begin() + at + size);
        bool tag =
            frames == 0 && at == 0 &&
            (head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos);
        if (!tag) ++frames;
        at += size;
    }
    return frames;
}

std::unique_ptr<Mp3Source> open(const std::string& name) {
    std::string why;
    auto source = Mp3Source::openFile(fixture(name), &why);
    EXPECT_NE(source, nullptr) << name << ": " << why;
    return source;
}

struct Expected {
    const char* name;
    long rate;
    int channels;
    int64_t frames;  // samples per channel
    int64_t lengthMs;
};

// cbr and vbr: the encoder's delay and padding trimmed, so exactly the seconds sox made.
// truncated: 6000 bytes of a 2 s file hold 27 whole frames of 1152 samples (checked below
// against a walk of the frame headers); its tag still promises 2 s.
const Expected kFixtures[] = {
    {"cbr.mp3", 44100, 1, 44100, 1000},
    {"vbr.mp3", 22050, 2, 33075, 1500},
    {"truncated.mp3", 44100, 1, 27 * 1152, 705},
};

TEST(Mp3Source, FixtureLengthsComeFromTheFramesTheyHold) {
    for (const Expected& e : kFixtures) {
        SCOPED_TRACE(e.name);
        auto source = open(e.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->rate(), e.rate);
        EXPECT_EQ(source->channels(), e.channels);
        EXPECT_EQ(source->frames(), e.frames);
        EXPECT_EQ(source->lengthMs(), e.lengthMs);
    }
}

TEST(Mp3Source, TruncatedFileCountsOnlyItsWholeFrames) {
    std::vector<unsigned char> bytes = readAll(fixture("truncated.mp3"));
    ASSERT_EQ(bytes.size(), 6000u);
    EXPECT_EQ(wholeAudioFrames(bytes), 27);
    auto source = open("truncated.mp3");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->frames(), wholeAudioFrames(bytes) * 1152);
    EXPECT_LT(source->lengthMs(), 2000);
}

TEST(Mp3Source, DecodingGivesEverySampleTheLengthCounts) {
    for (const Expected& e : kFixtures) {
        SCOPED_TRACE(e.name);
        auto source = open(e.name);
        ASSERT_NE(source, nullptr);
        std::vector<unsigned char> buffer(3000);  // not a multiple of a frame's output
        int64_t bytes = 0;
        while (size_t got = source->read(buffer.data(), buffer.size()))
            bytes += got;
        EXPECT_EQ(bytes, e.frames * e.channels * 2);
        EXPECT_EQ(source->read(buffer.data(), buffer.size()), 0u);  // and stays ended
    }
}

// Through the converter to the device's 44100 Hz stereo: the whole song comes out, its last
// samples included, then nothing.
TEST(SongFeed, GivesTheWholeSongInTheDeviceFormat) {
    for (const Expected& e : kFixtures) {
        SCOPED_TRACE(e.name);
        std::string why;
        auto feed = SongFeed::create(open(e.name), &why);
        ASSERT_NE(feed, nullptr) << why;
        std::vector<int16_t> out(700 * 2);
        int64_t frames = 0;
        int got;
        while ((got = feed->take(out.data(), 700)) == 700)
            frames += got;
        frames += got;
        EXPECT_EQ(feed->take(out.data(), 700), 0);
        int64_t expected = e.frames * 44100 / e.rate;
        EXPECT_NEAR(frames, expected, 64) << "device frames";
    }
}

// Half a second at 16000 Hz mono, then half a second at 44100 Hz stereo: both halves come out,
// the second through a converter of its own.
TEST(SongFeed, PlaysThroughAChangeOfFormat) {
    std::string why;
    auto feed = SongFeed::create(open("mixed.mp3"), &why);
    ASSERT_NE(feed, nullptr) << why;
    std::vector<int16_t> out(1000 * 2);
    int64_t frames = 0;
    bool heardSecondHalf = false;
    int got;
    while ((got = feed->take(out.data(), 1000)) > 0) {
        frames += got;
        // Sound well past the first half's end can only come from the second.
        if (frames > 44100 * 6 / 10)
            for (int i = 0; i < got * 2; ++i)
                heardSecondHalf |= out[i] != 0;
        if (got < 1000) break;  // a short take is the end
    }
    EXPECT_EQ(feed->take(out.data(), 1000), 0) << "nothing after a short take";
    EXPECT_TRUE(heardSecondHalf);
    EXPECT_GT(frames, 44100 * 95 / 100) << "device frames";
    EXPECT_LT(frames, 44100 * 13 / 10) << "device frames";
}

// Whatever the stream does, every take is full until a short one, and then nothing comes:
// the device relies on that to know the song has ended. damaged.mp3 (found by the fuzz target)
// switches from 44100 Hz mono to 12000 Hz stereo in the middle of a take.
TEST(SongFeed, TakesAreFullUntilTheEnd) {
    for (const char* name : {"cbr.mp3", "vbr.mp3", "mixed.mp3", "damaged.mp3"}) {
        for (int size : {64, 1000, 4096}) {
            SCOPED_TRACE(std::string(name) + " in takes of " + std::to_string(size));
            std::string why;
            auto feed = SongFeed::create(open(name), &why);
            ASSERT_NE(feed, nullptr) << why;
            std::vector<int16_t> out(static_cast<size_t>(size) * 2);
            int got;
            int takes = 0;
            while ((got = feed->take(out.data(), size)) == size)
                ++takes;
            EXPECT_GT(takes, 0);
            EXPECT_EQ(feed->take(out.data(), size), 0);
        }
    }
}

TEST(Mp3Source, FilesWithoutMp3AudioAreRefusedWithAReason) {
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {fixture("random.mp3"), "it holds no MP3 audio"},
        {fixture("empty.mp3"), "it holds no MP3 audio"},
        {fixture("make_fixtures.sh"), "it holds no MP3 audio"},
        {fixture("missing.mp3"), "the file does not exist"},
        {fixture(""), "it is not a file"},  // the fixtures folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_EQ(Mp3Source::openFile(c.path, &why), nullptr);
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace velmora::media
