// Window timers: ticks that fall due while the thread is busy merge into one.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "kit/clock.h"
#include "kit/facade.h"
#include "kit/timer_control.h"
#include "kit/window.h"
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
    TestClock clock;
    Clock* before = setClock(&clock);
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
    setClock(before);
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
