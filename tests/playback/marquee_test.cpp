// The marquee: the song text and the title typed in turn, the switch step's pause measured
// from its own start, a new song text taken up where the typing stands, and the stop when the
// settings file gives no song text.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "playback_fixture.h"
#include "tables/memvar/memvar.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::playback {
namespace {

using testing::PlaybackTest;

const std::string kTitle = commands::kPlayerTitle;

// A clock on which every reading costs 30 ms, as if the step's own work took time.
class BusyClock : public media::TestClock {
  public:
    int64_t nowMs() override {
        advance(30);
        return TestClock::nowMs();
    }
};

class Marquee : public PlaybackTest {
  protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        startPlayer({});
    }
    // One step; returns how long it took on the clock.
    int64_t step() {
        const int64_t before = clock.nowMs();
        EFEITO_ABERTURA();
        return clock.nowMs() - before;
    }
    void typeSongText(const std::string& s, int steps) {
        rt::assign("FICHNEW", rt::Value(s));
        for (int i = 0; i < steps; ++i)
            step();
    }
};

TEST_F(Marquee, TitleTypedIn26StepsThe27thSwitchesAfterFourTenthsOfASecond) {
    // The settings file holds the title, so both texts are the title.
    ASSERT_EQ(text("FICHNEW"), kTitle);
    ASSERT_EQ(kTitle.size(), 26u);
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 1; k <= 26; ++k) {
            EXPECT_EQ(step(), 0);
            ASSERT_EQ(marquee(), kTitle.substr(0, k)) << "round " << round << " step " << k;
            EXPECT_EQ(number("NCTEFEITO"), static_cast<long long>(k));
            EXPECT_EQ(text("CDESCEFEITO"), marquee());
        }
        EXPECT_EQ(step(), 400);
        EXPECT_EQ(marquee(), "");
        EXPECT_EQ(number("NCTEFEITO"), 0);
        EXPECT_EQ(number("NCT"), round == 0 ? 2 : 1);
    }
}

TEST_F(Marquee, ThePauseIsElapsedTimeFromTheStartOfTheStep) {
    BusyClock busy;
    media::setClock(&busy);
    rt::assign("FICHNEW", rt::Value(std::string()));
    const int64_t before = busy.nowMs();
    EFEITO_ABERTURA();
    // The step's own readings of the clock are part of the 0.4 s, not added to it.
    const int64_t took = busy.nowMs() - before;
    EXPECT_GE(took, 400);
    EXPECT_LT(took, 400 + 4 * 30);
    media::setClock(&clock);
}

TEST_F(Marquee, NewSongTextIsTakenUpWhereTheTypingStands) {
    struct Case {
        const char* what;
        std::string old;
        int shown;
        std::string next;
        std::string label;  // after one more step
        long long nct;
    };
    const Case cases[] = {
        {"empty song text: a switch step at once", "", 0, "", "", 2},
        {"longer new name: its fourth character follows the three shown", "abcdefg", 3, "uvwxyz",
         "abcx", 1},
        {"shorter new name: a switch step, the title next", "abcdefg", 4, "uv", "", 2},
        {"same length: the next character of the new name", "abcd", 2, "wxyz", "aby", 1},
    };
    for (const Case& c : cases) {
        rt::assign("NCT", rt::Value::integer(1));
        rt::assign("NCTEFEITO", rt::Value::integer(0));
        rt::assign("CDESCEFEITO", rt::Value(std::string()));
        typeSongText(c.old, c.shown);
        rt::assign("FICHNEW", rt::Value(c.next));
        const bool switches = c.label.empty();
        EXPECT_EQ(step(), switches ? 400 : 0) << c.what;
        EXPECT_EQ(marquee(), c.label) << c.what;
        EXPECT_EQ(number("NCT"), c.nct) << c.what;
        EXPECT_EQ(number("NCTEFEITO"), static_cast<long long>(c.label.size())) << c.what;
    }
}

TEST_F(Marquee, NewSongTextWhileTheTitleTypesWaitsForTheTitlesSwitch) {
    rt::assign("NCT", rt::Value::integer(2));
    for (int i = 0; i < 5; ++i)
        step();
    rt::assign("FICHNEW", rt::Value("song"));
    step();
    EXPECT_EQ(marquee(), kTitle.substr(0, 6));
    for (int i = 6; i < 26; ++i)
        step();
    EXPECT_EQ(marquee(), kTitle);
    EXPECT_EQ(step(), 400);
    for (const char* shown : {"s", "so", "son", "song"}) {
        step();
        EXPECT_EQ(marquee(), shown);
    }
}

TEST_F(Marquee, SettingsFileWithoutTheSongTextStopsTheFirstStep) {
    tables::testing::emptyWorkAreas();
    kit::Kit::instance().reset();
    rt::resetVariables();
    std::filesystem::remove("TARVE3.MEM");
    // A settings file holding some other variable only.
    rt::MVPUBLIC("OTHER");
    rt::assign("OTHER", rt::Value("x"));
    tables::memvar::MVSAVE("TARVE3", "OTHER", true);
    rt::resetVariables();
    startPlayer({});
    ASSERT_TRUE(rt::findVariable("FICHNEW")->isLogical());

    try {
        EFEITO_ABERTURA();
        FAIL() << "the step went on";
    } catch (const testing::ProcessEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].first, "Program Error");
    const std::string& shown = host_->boxes[0].second;
    EXPECT_EQ(shown.substr(0, shown.find('\r')), "Error BASE/1111  Argument error: LEN");
    const size_t chain = shown.find("\r\n\r\n") + 4;
    EXPECT_EQ(shown.substr(chain, shown.find('\r', chain) - chain), "Called from LEN(0)");
    EXPECT_NE(shown.find("Called from EFEITO_ABERTURA("), std::string::npos);
    std::ifstream log("bin/ErrorLog.htm");
    EXPECT_TRUE(log.good());
}

// A .MEM record of type number: the name, width 10 and no decimals, the double's 8 bytes.
std::string numberRecord(const std::string& name, double value) {
    std::string r = name;
    r.resize(11, '\0');
    r += '\xCE';
    r += std::string(4, '\0');
    r += '\x0A';
    r += std::string(15, '\0');
    r.append(reinterpret_cast<const char*>(&value), sizeof value);
    return r;
}

// The settings file can give the marquee's counters any number. One that is not a whole number
// in range, or a position before the text, stops the first step with the argument error of the
// operation that would use it, through the error stop: never a conversion without a defined
// result nor a read before the text.
TEST_F(Marquee, CountersFromTheSettingsFileAreCheckedBeforeUse) {
    const double inf = std::numeric_limits<double>::infinity();
    const double two63 = 9223372036854775808.0;
    const struct {
        const char* name;
        double value;
        const char* error;  // empty: the step goes on
    } cases[] = {
        {"NCTEFEITO", -1, "Error BASE/1110  Argument error: SUBSTR"},
        {"NCTEFEITO", -100000, "Error BASE/1110  Argument error: SUBSTR"},
        {"NCTEFEITO", std::nan(""), "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", inf, "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", -inf, "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", 1e300, "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", two63, "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", -two63, "Error BASE/1086  Argument error: ++"},
        {"NCTEFEITO", 1e15, ""},  // past the text: a switch step
        {"NCTEFEITO", 3.7, ""},   // the whole part counts
        {"NCT", std::nan(""), "Error BASE/1071  Argument error: =="},
        {"NCT", inf, "Error BASE/1071  Argument error: =="},
        {"NCT", 1e300, "Error BASE/1071  Argument error: =="},
        {"NCT", two63, "Error BASE/1071  Argument error: =="},
        {"NCT", -5, ""},  // not 1: the title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        tables::testing::emptyWorkAreas();
        kit::Kit::instance().reset();
        rt::resetVariables();
        host_->boxes.clear();
        rt::installErrorStop();  // the first error of each run shows its box
        for (const char* old : {"TARVE3.MEM", "TARVE3.mem"})
            std::filesystem::remove(old);
        std::ofstream("TARVE3.mem", std::ios::binary)
            << std::string("FICHNEW") + std::string(4, '\0') + "\xC3" + std::string(4, '\0') +
                   "\x1B" + std::string(15, '\0') + kTitle + std::string(1, '\0') +
                   numberRecord(c.name, c.value) + "\x1A";
        startPlayer({});
        try {
            EFEITO_ABERTURA();
            EXPECT_STREQ(c.error, "");
            EXPECT_TRUE(host_->boxes.empty());
        } catch (const testing::ProcessEnded& e) {
            EXPECT_EQ(e.code, 0);
            ASSERT_EQ(host_->boxes.size(), 1u);
            EXPECT_EQ(host_->boxes[0].first, "Program Error");
            const std::string& shown = host_->boxes[0].second;
            EXPECT_EQ(shown.substr(0, shown.find('\r')), c.error);
            EXPECT_NE(shown.find("Called from EFEITO_ABERTURA("), std::string::npos);
        }
    }
}

TEST_F(Marquee, AboutOneCharacterPerPollWhileASongPlays) {
    tables::testing::emptyWorkAreas();
    kit::Kit::instance().reset();
    startPlayer({{"/music/song.mp3", 20000}}, /*withTimer=*/true);
    EXPECT_FALSE(play(11));
    // Play's own two steps; then the timer's one merged tick at every poll from the second on
    // (at the first none was due yet). The switch step's pause makes the next tick due at
    // once, so the title's first character follows it in the same poll.
    const std::vector<std::string> shown = {"so",      "so",       "son", "song", "song.", "song.m",
                                            "song.mp", "song.mp3", "'",   "'L",   "'La"};
    ASSERT_EQ(polls.size(), shown.size());
    for (size_t i = 0; i < polls.size(); ++i)
        EXPECT_EQ(polls[i].marquee, shown[i]) << "poll " << i + 1;
}

}  // namespace
}  // namespace velmora::playback
