// Window timers: ticks that fall due while the thread is busy merge into one.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <thread>

#include "kit/controls/timer_control.h"
#include "kit/facade.h"
#include "kit/loops/waits.h"
#include "kit/media/clock.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class TimerTest : public testing::KitTest {
  protected:
    TimerControl* defineTimer(int interval, int* ticks) {
        WindowSpec ws;
        ws.name = "Form_1X";
        DEFINEWINDOW(ws);
        TimerSpec t;
        t.name = "Timer_Abertura";
        t.intervalMs = interval;
        t.action = [ticks] { ++*ticks; };
        DEFINETIMER(t);
        ENDWINDOW();
        return static_cast<TimerControl*>(
            Kit::instance().window("Form_1X")->control("timer_abertura"));
    }
};

TEST_F(TimerTest, TicksThatFallDueWhileBusyMergeIntoOne) {
    media::TestClock clock;
    media::Clock* before = media::setClock(&clock);
    int ticks = 0;
    TimerControl* t = defineTimer(100, &ticks);

    t->wake();  // not yet due
    EXPECT_EQ(ticks, 0);
    clock.advance(100);
    t->wake();
    EXPECT_EQ(ticks, 1);

    // A one-second block: ten periods fall due, one tick runs, however often the kit wakes.
    clock.sleepMs(1000);
    for (int i = 0; i < 5; ++i)
        t->wake();
    EXPECT_EQ(ticks, 2);

    // The next tick is one period after the merged one, not a burst of catching up.
    clock.advance(50);
    t->wake();
    EXPECT_EQ(ticks, 2);
    clock.advance(50);
    t->wake();
    EXPECT_EQ(ticks, 3);

    SETPROPERTY("Form_1X", "Timer_Abertura", "Enabled", false);
    clock.advance(1000);
    t->wake();
    EXPECT_EQ(ticks, 3);
    media::setClock(before);
}

TEST_F(TimerTest, OneSecondBlockOfTheRealThreadGivesOneTick) {
    int ticks = 0;
    defineTimer(100, &ticks);
    PROCESSMESSAGES();
    ticks = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // busy, handling nothing
    PROCESSMESSAGES();
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace velmora::kit

namespace velmora::kit {
namespace {

// The waits of the playing loop and the marquee, on the test clock.
TEST(Waits, InkeyRunsItsFullLengthInOneSleep) {
    struct CountingClock : media::TestClock {
        void sleepMs(int ms) override {
            sleeps.push_back(ms);
            // A sleep that a signal cuts short: the next one lasts only cutNextTo.
            TestClock::sleepMs(cutNextTo >= 0 ? cutNextTo : ms);
            cutNextTo = -1;
        }
        std::vector<int> sleeps;
        int cutNextTo = -1;
    } clock;
    media::Clock* before = media::setClock(&clock);
    clock.advance(5000);
    EXPECT_EQ(INKEY(1), 0);
    EXPECT_EQ(clock.nowMs(), 6000);
    EXPECT_EQ(clock.sleeps, std::vector<int>{1000}) << "one wake-up a second while a song plays";

    // A sleep that ends early is taken up again for what is left: the wait still lasts 1 s.
    clock.sleeps.clear();
    clock.cutNextTo = 400;
    EXPECT_EQ(INKEY(1), 0);
    EXPECT_EQ(clock.nowMs(), 7000);
    EXPECT_EQ(clock.sleeps, (std::vector<int>{1000, 600}));
    // A limit far past any real wait is waited a long sleep at a time, never one that wraps.
    clock.sleeps.clear();
    INKEY(1e12);
    EXPECT_GT(clock.nowMs(), int64_t{1000000000} * 1000);
    EXPECT_TRUE(std::all_of(clock.sleeps.begin(), clock.sleeps.end(), [](int s) { return s > 0; }));
    clock.sleeps.clear();
    EXPECT_EQ(INKEY(0), 0);  // no key source: waiting for ever would hang
    EXPECT_TRUE(clock.sleeps.empty());

    // The marquee's pause: 0.4 s from the step's start, whatever the step took already.
    const int64_t start = clock.nowMs();
    clock.advance(150);
    waitUntilElapsed(start, 400);
    EXPECT_EQ(elapsedSince(start), 400);
    clock.advance(500);
    waitUntilElapsed(start, 400);  // already elapsed: no wait
    EXPECT_EQ(elapsedSince(start), 900);
    media::setClock(before);
}

}  // namespace
}  // namespace velmora::kit

namespace velmora::kit {
namespace {

class TimerPollTest : public testing::KitTest {};

TEST_F(TimerPollTest, HandlingMessagesRunsTheTicksTheClockHasMadeDue) {
    // The playing loop's poll: PROCESSMESSAGES, then a one-second wait on the test clock.
    // Each poll runs one tick, whether or not the Qt timer has woken in real time.
    media::TestClock clock;
    media::Clock* before = media::setClock(&clock);
    WindowSpec ws;
    ws.name = "Form_1X";
    DEFINEWINDOW(ws);
    int ticks = 0;
    TimerSpec t;
    t.name = "Timer_Abertura";
    t.intervalMs = 100;
    t.action = [&] {
        ++ticks;
        if (ticks == 2) throw 7;  // an action that leaves by an exception
    };
    DEFINETIMER(t);
    ENDWINDOW();
    PROCESSMESSAGES();
    EXPECT_EQ(ticks, 0);
    for (int poll = 1; poll <= 3; ++poll) {
        INKEY(1);
        try {
            PROCESSMESSAGES();
        } catch (int) {
        }
        EXPECT_EQ(ticks, poll);  // the timer still ticks after the exception
    }
    media::setClock(before);
}

}  // namespace
}  // namespace velmora::kit
