// Paths reach their file whatever the letter case of their components.
#include "kit/media/resolve_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace velmora::media {
namespace {

namespace fs = std::filesystem;

// Only the bytes a to z change, so digits, slashes, hyphens and non-ASCII bytes pass through.
// Applied to the whole path, it also capitalises the mkdtemp root, "/tmp" included.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class ResolvePath : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the six X's in place, so the template must be a writable array.
        char name[] = "/tmp/velmora-media-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        fs::create_directories(root_ + "/Music/Old Songs");
        touch("/Music/Old Songs/Cancion Uno.mp3");
        touch("/Music/song.mp3");
        // song/SONG and Twice.MP3/twice.mp3 each differ only in case. Both names stay separate
        // entries on a case-sensitive file system, which the tie-break cases rely on.
        touch("/Music/SONG.mp3");
        touch("/Music/Twice.MP3");
        touch("/Music/twice.mp3");
    }
    void TearDown() override { fs::remove_all(root_); }
    void touch(const std::string& rel) { std::ofstream(root_ + rel) << "x"; }

    std::string root_;
};

TEST_F(ResolvePath, FindsEachComponentWithoutRegardToCase) {
    struct Case {
        std::string asked;
        std::string found;  // "" when nothing is found
    };
    const std::string r = root_;
    // The "//" collapses to one slash, while "." and the trailing slash are kept. For TWICE.mp3
    // neither entry is exact, and 'T' sorts before 't', so Twice.MP3 wins. "Cancion Uno.mp3"
    // exists only under Old Songs, so the direct path finds nothing.
    const Case cases[] = {
        {r + "/Music/Old Songs/Cancion Uno.mp3", r + "/Music/Old Songs/Cancion Uno.mp3"},
        {upper(r + "/Music/Old Songs/Cancion Uno.mp3"), r + "/Music/Old Songs/Cancion Uno.mp3"},
        {r + "/music/old songs/cancion uno.MP3", r + "/Music/Old Songs/Cancion Uno.mp3"},
        {r + "//MUSIC/./OLD SONGS/", r + "/Music/./Old Songs/"},
        // The exact name wins over another that differs only in case.
        {r + "/Music/song.mp3", r + "/Music/song.mp3"},
        {r + "/Music/SONG.mp3", r + "/Music/SONG.mp3"},
        // Neither exact: the least in byte order.
        {r + "/MUSIC/TWICE.mp3", r + "/Music/Twice.MP3"},
        {r + "/Music/Cancion Uno.mp3", ""},
        {r + "/Nowhere/song.mp3", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::optional<std::string> found = resolvePath(c.asked);
        // The message is built only when the check fails, that is only when a value is present, so
        // *found is never read from an empty optional.
        if (c.found.empty())
            EXPECT_FALSE(found.has_value()) << *found;
        else
            EXPECT_EQ(found.value_or("(nothing)"), c.found);
    }
}

TEST_F(ResolvePath, RelativePathsStartInTheCurrentFolder) {
    fs::path before = fs::current_path();
    // A relative input gives a relative answer in the entries' own spelling. The current folder is
    // set back afterwards.
    fs::current_path(root_);
    EXPECT_EQ(resolvePath("MUSIC/OLD SONGS/CANCION UNO.MP3").value_or(""),
              "Music/Old Songs/Cancion Uno.mp3");
    fs::current_path(before);
}

}  // namespace
}  // namespace velmora::media
