// The playing loop: the order of songs and names, the two cursors, and what the user's commands
// do while a song plays. Each poll of the loop advances the test clock by one second.
#include <gtest/gtest.h>

#include "playback_fixture.h"
#include "player/playback/stepping.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::playback {
namespace {

using testing::PlaybackTest;
using testing::Song;

// Paths in one folder, so that full-path order and file-name order correspond.
std::vector<Song> oneFolder(std::vector<int64_t> lengths) {
    std::vector<Song> songs;
    for (size_t i = 0; i < lengths.size(); ++i)
        songs.push_back({"/music/" + std::string(1, char('a' + i)) + ".mp3", lengths[i]});
    return songs;
}

std::string song(char c) {
    return "/music/" + std::string(1, c) + ".mp3";
}

std::string name(char c) {
    return std::string(1, c) + ".mp3";
}

class PlayingLoop : public PlaybackTest {
  protected:
    // A fresh start of the player (work areas, windows, polls and lengths of the last one gone)
    // with these songs, for a test that runs a table of cases.
    void startAgain(const std::vector<Song>& songs) {
        tables::testing::emptyWorkAreas();
        kit::Kit::instance().reset();
        polls.clear();
        atPoll.clear();
        lengths_.clear();
        startPlayer(songs);
    }
    std::vector<std::string> playingByPoll() const {
        std::vector<std::string> out;
        for (const auto& p : polls)
            out.push_back(p.playing);
        return out;
    }
    std::vector<std::string> songTextByPoll() const {
        std::vector<std::string> out;
        for (const auto& p : polls)
            out.push_back(p.songText);
        return out;
    }
};

TEST_F(PlayingLoop, PlayRightAfterStartShowsTheFirstNameAndPlaysTheFirstPath) {
    // Appended in an order that is neither key order; the two orders differ as well.
    startPlayer(
        {{"/songs/b/one.mp3", 3000}, {"/songs/a/two.mp3", 3000}, {"/songs/c/three.mp3", 3000}});
    EXPECT_FALSE(play(1));

    // The first name in file-name order, set twice: two marquee steps typed "on".
    EXPECT_EQ(text("FICHNEW"), "one.mp3");
    EXPECT_EQ(number("NCTEFEITO"), 2);
    EXPECT_EQ(marquee(), "on");
    // The first path in full-path order, trimmed: opened as stored, upper-cased in CFILED.
    EXPECT_EQ(text("CFILED"), "/SONGS/A/TWO.MP3");
    EXPECT_EQ(opened(), std::vector<std::string>{"/songs/a/two.mp3"});
    EXPECT_EQ(backend->openPath(), "/songs/a/two.mp3");
    EXPECT_TRUE(backend->playing());
    EXPECT_EQ(polls[0].length, 3000);
    // Path table on its first record in key order (record 2); the name table one ahead of its
    // own first record ("one.mp3", record 1), on "three.mp3" (record 3).
    EXPECT_EQ(polls[0].pathRecord, 2);
    EXPECT_EQ(polls[0].nameRecord, 3);
}

TEST_F(PlayingLoop, PlayOpensTheSongByThePathAsStored) {
    // The folder holds song.mp3 and SONG.mp3; the library only song.mp3. Play and the loop open
    // the file the library names, as Reverse does, not the one its upper-cased path would pick.
    lengths_["/music/SONG.mp3"] = 7000;
    startPlayer({{"/music/song.mp3", 2000}});
    EXPECT_FALSE(play(3));
    EXPECT_EQ(opened(), (std::vector<std::string>{"/music/song.mp3", "/music/song.mp3"}));
    EXPECT_EQ(polls[0].playing, "/music/song.mp3");
    EXPECT_EQ(polls[0].length, 2000);
    ANTERIOR();
    EXPECT_EQ(backend->openPath(), "/music/song.mp3");
    EXPECT_TRUE(notices.empty());
}

TEST_F(PlayingLoop, TheBalloonOfAnUnplayableSongNamesItsPathAsStored) {
    startPlayer({{"/music/Gone.mp3", -1}});
    EXPECT_TRUE(play(5));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("\"/music/Gone.mp3\""), std::string::npos) << notices[0];
}

TEST_F(PlayingLoop, BothTablesWrapAndTheNameTableStandsOneAhead) {
    startPlayer(oneFolder({2000, 1000, 1000}));
    EXPECT_FALSE(play(8));

    // A song of n seconds takes n polls; the last is followed by the first again.
    const std::vector<std::string> a = {song('a'), song('a'), song('b'), song('c')};
    std::vector<std::string> twice = a;
    twice.insert(twice.end(), a.begin(), a.end());
    EXPECT_EQ(playingByPoll(), twice);
    EXPECT_EQ(songTextByPoll(),
              (std::vector<std::string>{name('a'), name('a'), name('b'), name('c'), name('a'),
                                        name('a'), name('b'), name('c')}));
    const std::vector<long> pathRecords = {1, 1, 2, 3, 1, 1, 2, 3};
    const std::vector<long> nameRecords = {2, 2, 3, 1, 2, 2, 3, 1};
    for (size_t i = 0; i < polls.size(); ++i) {
        EXPECT_EQ(polls[i].pathRecord, pathRecords[i]) << "poll " << i + 1;
        EXPECT_EQ(polls[i].nameRecord, nameRecords[i]) << "poll " << i + 1;
    }
}

TEST_F(PlayingLoop, SteppingWithoutALoopPlaysOneSongAndDoesNotWrap) {
    startPlayer(oneFolder({1000, 1000, 1000}));
    struct Case {
        const char* what;
        rt::Value (*command)();
        std::string path, songText;
    };
    const Case cases[] = {
        // Back from the first record stays on it: the first song starts again.
        {"Previous on the first song", ANTERIOR, song('a'), name('a')},
        {"Last", ULTIMO, song('c'), name('c')},
        // On from the last record reaches the end of file: empty path and name.
        {"Next on the last song", SIGUIENTE, "", ""},
        {"Previous from the end", ANTERIOR, song('c'), name('c')},
    };
    for (const Case& c : cases) {
        const size_t before = backend->calls().size();
        c.command();
        const std::vector<std::string> calls(backend->calls().begin() + before,
                                             backend->calls().end());
        EXPECT_EQ(calls, (std::vector<std::string>{"stop", "open " + c.path, "play"})) << c.what;
        EXPECT_EQ(text("CFILED"), c.path) << c.what;  // as stored, not upper-cased
        EXPECT_EQ(text("FICHNEW"), c.songText) << c.what;
        EXPECT_EQ(tables::SELECT(), 2) << c.what;
        EXPECT_FALSE(playingLoopRunning()) << c.what;
        EXPECT_FALSE(rt::findVariable("NLENGTH")) << c.what;  // no loop's length to set
    }
    EXPECT_EQ(notices.size(), 1u);  // the empty name, reported by the back end
    EXPECT_TRUE(polls.empty());     // nothing waited: no loop
    // The marquee stepped once per command: the empty name was a switch step, the title next.
    EXPECT_EQ(number("NCT"), 2);
    EXPECT_EQ(number("NCTEFEITO"), 1);
}

TEST_F(PlayingLoop, SteppingDuringPlaybackPlaysTheStepAndShowsTheNameOneAhead) {
    struct Case {
        const char* what;
        rt::Value (*command)();
        char plays, shows;
        long long length;
    };
    // b plays (poll 3) with the name table on c; the command runs in that poll.
    const Case cases[] = {
        {"Previous: the song before, the name of the one that played", ANTERIOR, 'a', 'b', 2000},
        {"Next: the next song, the name of the one after it", SIGUIENTE, 'c', 'd', 6000},
        {"Last: the last song and name", ULTIMO, 'd', 'd', 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(oneFolder({2000, 5000, 6000, 7000}));
        atPoll[3] = [&] { c.command(); };
        EXPECT_FALSE(play(4));
        EXPECT_EQ(polls[2].playing, song('b'));
        EXPECT_EQ(polls[3].playing, song(c.plays));
        EXPECT_EQ(polls[3].songText, name(c.shows));
        EXPECT_EQ(polls[3].length, c.length);  // the loop now waits for the song started
    }
}

TEST_F(PlayingLoop, AfterSteppingTheLoopWaitsForTheSongTheCommandStarted) {
    struct Case {
        const char* what;
        rt::Value (*command)();
        std::vector<int64_t> lengths;
        size_t atPoll;   // the poll the command runs in, while `from` plays
        char from, to;   // the song playing then, and the one the command starts
        char following;  // the song the loop moves on to after `to`
    };
    // A shorter song is followed within one poll of its end, not after the old length (or
    // never); a longer one plays to its end instead of being cut off at the old length.
    const Case cases[] = {
        {"Next, 60 s to 5 s", SIGUIENTE, {60000, 5000, 3000}, 2, 'a', 'b', 'c'},
        {"Next, 5 s to 60 s", SIGUIENTE, {5000, 60000, 3000}, 2, 'a', 'b', 'c'},
        {"Reverse, 60 s to 5 s", ANTERIOR, {5000, 60000, 3000}, 7, 'b', 'a', 'b'},
        {"Reverse, 5 s to 60 s", ANTERIOR, {60000, 5000, 3000}, 62, 'b', 'a', 'b'},
        {"Last, 60 s to 5 s", ULTIMO, {60000, 3000, 5000}, 2, 'a', 'c', 'a'},
        {"Last, 5 s to 60 s", ULTIMO, {5000, 3000, 60000}, 2, 'a', 'c', 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(oneFolder(c.lengths));
        atPoll[c.atPoll] = [&] { c.command(); };
        EXPECT_FALSE(play(c.atPoll + 70));
        if (polls.size() <= c.atPoll || polls[c.atPoll - 1].playing != song(c.from)) {
            ADD_FAILURE() << "the command did not run while " << song(c.from) << " played";
            continue;
        }

        const int64_t length = c.lengths[static_cast<size_t>(c.to - 'a')];
        size_t last = c.atPoll;  // index of the last poll that sees `to` playing
        while (last + 1 < polls.size() && polls[last + 1].playing == song(c.to))
            ++last;
        if (last + 1 == polls.size()) {
            ADD_FAILURE() << song(c.to) << " still plays at the last poll";
            continue;
        }
        EXPECT_EQ(polls[c.atPoll].playing, song(c.to));
        EXPECT_EQ(polls[c.atPoll].length, length);
        // `to` ends during the wait of its last poll, and the next poll plays the following song.
        EXPECT_LT(polls[last].position, length);
        EXPECT_GE(polls[last].position + 1000, length);
        EXPECT_EQ(polls[last + 1].playing, song(c.following));
    }
}

TEST_F(PlayingLoop, PlayDuringPlaybackRestartsTheSongWithoutNesting) {
    startPlayer(oneFolder({5000, 5000, 5000}));
    for (size_t p = 2; p <= 6; ++p)
        atPoll[p] = [] { PRIMERO(); };
    EXPECT_FALSE(play(11));

    // Each Play: the song at the path table's cursor (a) from its beginning, the song text the
    // name at the name table's cursor, the name table one further on. A poll records what it
    // sees before the Play given in it.
    const std::vector<std::string> texts = {name('a'), name('a'), name('b'), name('c'),
                                            name('a'), name('b'), name('c')};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(polls[i].songText, texts[i]) << "poll " << i + 1;
    std::vector<std::string> starts(6, song('a'));
    starts.push_back(song('b'));
    EXPECT_EQ(opened(), starts);
    // The depth of nested calls is the same at every poll.
    for (const auto& p : polls)
        EXPECT_EQ(p.depth, polls[0].depth);
    // The last restart (at 5 s) plays a to its end at 10 s; then b follows.
    EXPECT_EQ(polls[9].playing, song('a'));
    EXPECT_EQ(polls[10].playing, song('b'));
    EXPECT_EQ(kit::Kit::instance().loopDepth(), 0);
    EXPECT_FALSE(playingLoopRunning());
}

TEST_F(PlayingLoop, StopAndResumeDuringPlaybackContinueTheSameSong) {
    startPlayer(oneFolder({3000, 1000}));
    atPoll[2] = [] { kit::DOMETHOD("Form_1X", "Player_1", "Stop"); };
    atPoll[5] = [] { kit::DOMETHOD("Form_1X", "Player_1", "Resume"); };
    EXPECT_FALSE(play(8));
    // Stopped at 1 s of 3: the loop polls (polls 3 to 5), Resume plays the remaining 2 s
    // (polls 5 and 6), then b follows.
    EXPECT_EQ(playingByPoll(),
              (std::vector<std::string>{song('a'), song('a'), song('a'), song('a'), song('a'),
                                        song('a'), song('b'), song('a')}));
    EXPECT_EQ(opened().size(), 3u);
}

TEST_F(PlayingLoop, LibraryLeftWithinOnePollGoesOnFromTheFirstRecords) {
    // The library window reopens the tables at their first records; after a, b plays while the
    // marquee shows the first name.
    startPlayer(oneFolder({2000, 2000, 2000}));
    atPoll[2] = [] {
        commands::CLOSEBASEX();
        commands::OPENBASEX();
    };
    EXPECT_FALSE(play(3));
    EXPECT_EQ(polls[2].playing, song('b'));
    EXPECT_EQ(polls[2].songText, name('a'));
}

}  // namespace
}  // namespace velmora::playback
