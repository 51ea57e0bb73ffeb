// Activation and the message loops: the start step, focus to the first tab stop, the pending-
// message handling, and a secondary window's own loop that ends when the window is destroyed.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "kit/facade.h"
#include "kit/media/clock.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class LoopTest : public testing::KitTest {
  protected:
    void defineMain(Action init = {}) {
        WindowSpec ws;
        ws.name = "Form_1X";
        ws.caption = ws.sizable = false;
        ws.width = 498, ws.height = 149;
        ws.onInit = std::move(init);
        DEFINEWINDOW(ws);
        for (const char* n : {"Button_D01", "Button_D02"}) {
            ImageButtonSpec b;
            b.name = n;
            b.width = 28, b.height = 14;
            DEFINEIMAGEBUTTON(b);
        }
        ENDWINDOW();
    }
    void defineChild(const std::string& name) {
        WindowSpec ws;
        ws.name = name;
        ws.kind = WindowKind::Child;
        DEFINEWINDOW(ws);
        ENDWINDOW();
    }
};

TEST_F(LoopTest, ProcessMessagesHandlesEveryPendingEventWithoutWaiting) {
    std::vector<int> order;
    QObject ctx;
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(
            &ctx,
            [&order, &ctx, i] {
                order.push_back(i);
                if (i == 1)  // a message that arrives while a callback runs
                    QMetaObject::invokeMethod(
                        &ctx, [&order] { order.push_back(9); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    PROCESSMESSAGES();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9}));
    PROCESSMESSAGES();  // nothing pending: returns at once
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(LoopTest, ActivationShowsHandlesMessagesRunsTheStartStepAndFocusesTheFirstTabStop) {
    std::vector<std::string> steps;
    QObject ctx;
    defineMain([&] {
        steps.push_back(Kit::instance().window("Form_1X")->form()->isVisible() ? "init shown"
                                                                               : "init hidden");
        DOMETHOD("Form_1X", "Hide");
        // The main loop runs until the process ends; the test leaves it from inside.
        QTimer::singleShot(0, [&] {
            steps.push_back("loop");
            Kit::instance().quitInnermostLoop();
        });
    });
    QMetaObject::invokeMethod(
        &ctx, [&] { steps.push_back("pending"); }, Qt::QueuedConnection);
    ACTIVATEWINDOW({"form_1x"});
    EXPECT_EQ(steps, (std::vector<std::string>{"pending", "init shown", "loop"}));
    Window* w = Kit::instance().window("Form_1X");
    EXPECT_FALSE(w->form()->isVisible());
    EXPECT_EQ(w->form()->focusWidget(), w->control("Button_D01")->widget());
}

TEST_F(LoopTest, NestedLoopEndsWhenItsWindowIsDestroyedAndServesEveryWindow) {
    media::TestClock clock;
    media::Clock* before = media::setClock(&clock);
    defineMain();
    ACTIVATEWINDOW({"Form_1X"}, /*noWait=*/true);
    // The main window's timer releases the child: the child's loop can only end once a tick
    // of another window has been handled inside it.
    std::vector<int> depthAtTicks;
    TimerSpec t;
    t.name = "Timer_1";
    t.intervalMs = 1;
    t.action = [&] {
        depthAtTicks.push_back(Kit::instance().loopDepth());
        if (ISWINDOWDEFINED("x")) {
            DOMETHOD("X", "Release");  // gone from the names at once
            EXPECT_FALSE(ISWINDOWDEFINED("x"));
        }
    };
    DEFINETIMER(t, "Form_1X");

    WindowSpec ws;
    ws.name = "x";
    ws.kind = WindowKind::Child;
    ws.onInit = [&] { clock.advance(10); };  // the first tick falls due inside x's loop
    DEFINEWINDOW(ws);
    ENDWINDOW();
    ACTIVATEWINDOW({"x"});  // returns only when x has been destroyed
    ASSERT_FALSE(depthAtTicks.empty());
    EXPECT_EQ(depthAtTicks.front(), 1);
    EXPECT_EQ(Kit::instance().loopDepth(), 0);

    // The name is free again: the next definition makes the window anew.
    defineChild("x");
    EXPECT_TRUE(ISWINDOWDEFINED("X"));
    media::setClock(before);
}

TEST_F(LoopTest, LoopsNestAndEachEndsWithItsOwnWindow) {
    defineMain();
    defineChild("Form_1");
    defineChild("x");
    std::vector<std::string> order;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            order.push_back("release x");
            DOMETHOD("x", "Release");
        });
        ACTIVATEWINDOW({"x"});
        order.push_back("x loop ended");
        DOMETHOD("Form_1", "Release");
    });
    ACTIVATEWINDOW({"Form_1"});
    order.push_back("Form_1 loop ended");
    EXPECT_EQ(order, (std::vector<std::string>{"release x", "x loop ended", "Form_1 loop ended"}));
}

TEST_F(LoopTest, MainLoopOutlivesTheLastVisibleWindow) {
    // The main window is hidden; closing the only shown window must not end the main loop.
    bool stillRunning = false;
    defineMain([&] {
        DOMETHOD("Form_1X", "Hide");
        defineChild("x");
        Kit::instance().window("x")->show();
        QTimer::singleShot(0, [] { Kit::instance().window("x")->form()->close(); });
        QTimer::singleShot(30, [&] {
            stillRunning = Kit::instance().loopDepth() == 1;
            Kit::instance().quitInnermostLoop();
        });
    });
    ACTIVATEWINDOW({"Form_1X"});
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(ISWINDOWDEFINED("x"));  // the close request released it
}

TEST_F(LoopTest, ErrorStopStopsTimersAndReleasesHotKeys) {
    defineMain();
    int ticks = 0;
    TimerSpec t;
    t.name = "Timer_Abertura";
    t.intervalMs = 1;
    t.action = [&] { ++ticks; };
    DEFINETIMER(t, "Form_1X");
    DEFINEHOTKEY("Form_1X", 0, 27, [] {});
    Kit::instance().stopTimersAndHotKeys();
    EXPECT_FALSE(asBool(GETPROPERTY("Form_1X", "Timer_Abertura", "Enabled")));
    for (const HotKey& k : Kit::instance().hotKeys().all())
        EXPECT_FALSE(k.claimed);
    QTimer::singleShot(20, [] {});
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace velmora::kit
