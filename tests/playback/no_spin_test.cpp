// Play with nothing that can play, and the commands while the song tables are not in the
// player's layout: neither spins nor ends the program.
#include <gtest/gtest.h>

#include "playback_fixture.h"
#include "player/playback/stepping.h"

namespace velmora::playback {
namespace {

using testing::PlaybackTest;
using testing::Song;

class NoSpin : public PlaybackTest {};

TEST_F(NoSpin, EmptyLibraryCostsOnePollAndPlayReturns) {
    startPlayer({});
    EXPECT_TRUE(play(50));
    EXPECT_EQ(polls.size(), 1u);
    EXPECT_EQ(clock.nowMs(), 1000 + 400);  // one poll, and the empty song text's switch step
    EXPECT_EQ(text("FICHNEW"), "");
    EXPECT_FALSE(playingLoopRunning());
    EXPECT_TRUE(host_->boxes.empty());
    // The player takes the next command as usual.
    EXPECT_TRUE(play(50));
    EXPECT_EQ(polls.size(), 2u);
}

TEST_F(NoSpin, UnplayablePathsEachCostOnePollThenPlayReturns) {
    startPlayer({{"/music/a.mp3", -1}, {"/music/b.mp3", -1}, {"/music/c.mp3", -1}});
    EXPECT_TRUE(play(50));
    EXPECT_EQ(polls.size(), 3u);
    EXPECT_EQ(opened(), (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"}));
    EXPECT_EQ(notices.size(), 3u);  // each failure reported by the back end
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(NoSpin, OnePlayableSongKeepsTheLoopGoing) {
    startPlayer({{"/music/a.mp3", -1}, {"/music/b.mp3", 1000}, {"/music/c.mp3", -1}});
    EXPECT_FALSE(play(12));
    std::vector<std::string> playing;
    for (const auto& p : polls)
        playing.push_back(p.playing);
    // a and c cost one poll each (nothing open), b one second.
    EXPECT_EQ(playing, (std::vector<std::string>{"", "/music/b.mp3", "", "", "/music/b.mp3", "", "",
                                                 "/music/b.mp3", "", "", "/music/b.mp3", ""}));
}

TEST_F(NoSpin, AStepBeginsTheCountOfUnplayableSongsAgain) {
    // Last, while a fails, opens c, which fails too. The loop goes on from c and has not tried
    // b yet, so coming back round to a must not end it.
    startPlayer({{"/music/a.mp3", -1}, {"/music/b.mp3", 1000}, {"/music/c.mp3", -1}});
    atPoll[1] = [] { ULTIMO(); };
    EXPECT_FALSE(play(8));
    std::vector<std::string> playing;
    for (const auto& p : polls)
        playing.push_back(p.playing);
    EXPECT_EQ(playing,
              (std::vector<std::string>{"", "", "/music/b.mp3", "", "", "/music/b.mp3", "", ""}));
}

// The layouts other than the player's: no table; the library window's (area 1 SINGLE as IMAGEX,
// area 2 ARQ as IMAGE); a cancelled import's (only ARQ, in area 1).
enum class Layout { NoTable, Library, PathTableOnly };

void takeTables(Layout l) {
    commands::CLOSEBASEX();
    if (l == Layout::Library) {
        tables::DBSELECTAREA(rt::Value::integer(1));
        tables::DBUSEAREA(false, rt::Value(), "single.dbf", rt::Value("IMAGEX"));
        tables::DBSELECTAREA(rt::Value::integer(2));
        tables::DBUSEAREA(false, rt::Value(), "arq.dbf", rt::Value("IMAGE"));
    } else if (l == Layout::PathTableOnly) {
        tables::DBUSEAREA(false, rt::Value(), "ARQ");
    }
}

TEST_F(NoSpin, CommandsOutsideThePlayersLayoutDoNothing) {
    startPlayer({{"/music/a.mp3", 1000}, {"/music/b.mp3", 1000}});
    const size_t callsBefore = backend->calls().size();
    for (Layout l : {Layout::NoTable, Layout::Library, Layout::PathTableOnly}) {
        takeTables(l);
        const int area = tables::SELECT();
        for (auto command : {PRIMERO, ANTERIOR, SIGUIENTE, ULTIMO}) {
            command();
            EXPECT_EQ(tables::SELECT(), area);
        }
        EXPECT_EQ(backend->calls().size(), callsBefore) << static_cast<int>(l);
        EXPECT_EQ(text("FICHNEW"), commands::kPlayerTitle);
    }
    EXPECT_TRUE(polls.empty());
    EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(NoSpin, RunningLoopWaitsForTheLayoutAndGoesOnFromTheFirstRecords) {
    startPlayer({{"/music/a.mp3", 3000}, {"/music/b.mp3", 1000}, {"/music/c.mp3", 1000}});
    for (Layout l : {Layout::NoTable, Layout::Library, Layout::PathTableOnly}) {
        SCOPED_TRACE(static_cast<int>(l));
        polls.clear();
        atPoll.clear();
        atPoll[2] = [l] { takeTables(l); };
        // Commands given meanwhile do nothing.
        atPoll[4] = [] {
            PRIMERO();
            SIGUIENTE();
        };
        atPoll[6] = [] { commands::OPENBASEX(); };
        commands::OPENBASEX();
        EXPECT_FALSE(play(8));
        // a plays to its end (polls 1 to 3); the loop polls without the tables (4 to 6), then
        // starts again at the first records.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(polls[i].playing, "/music/a.mp3") << "poll " << i + 1;
        EXPECT_EQ(polls[6].playing, "/music/a.mp3");
        EXPECT_EQ(polls[6].songText, "a.mp3");
        EXPECT_EQ(polls[6].pathRecord, 1);
        EXPECT_EQ(polls[7].playing, "/music/a.mp3");
        EXPECT_EQ(polls[7].pathRecord, 1);
        EXPECT_TRUE(host_->boxes.empty());
    }
}

}  // namespace
}  // namespace velmora::playback
