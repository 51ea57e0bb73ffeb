// The notification-area icon's menu and the watch for a notification area, on the offscreen
// platform (the icon's own mouse events are driven under a real tray host in tests/ui/kit).
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <chrono>
#include <thread>

#include "kit/facade.h"
#include "kit/system/status_notifier.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class TrayTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        WindowSpec ws;
        ws.name = "Form_1X";
        ws.caption = ws.sizable = false;
        ws.notifyIcon = "Bmp\\Player.ico";  // missing: the icon is registered without a picture
        DEFINEWINDOW(ws);
        DEFINENOTIFYMENU();
        for (const char* c : {"&Restore  ", "&Play     ", "&Reverse  "})
            DEFINEMENUITEM(c, [this, c] { ran.push_back(c); });
        DEFINESEPARATOR();
        DEFINEMENUITEM("&Exit", [this] { ran.push_back("&Exit"); });
        ENDMENU();
        ENDWINDOW();
        tray = Kit::instance().window("Form_1X")->tray();
    }
    std::vector<std::string> ran;
    TrayIcon* tray = nullptr;
};

TEST_F(TrayTest, ItemsKeepTheirCaptionsAndGetDistinctIdentifiers) {
    ASSERT_NE(tray, nullptr);
    const auto& items = tray->items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1].qaction->text(), QString("&Play     "));
    EXPECT_TRUE(items[3].qaction->isSeparator());
    std::set<int> ids;
    for (const auto& i : items)
        if (i.id != 0) {
            EXPECT_GE(i.id, 1);
            EXPECT_LE(i.id, 65000);
            ids.insert(i.id);
        }
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(TrayTest, RightButtonOpensTheMenuAtTheCursorAndNothingElseDoes) {
    tray->handleActivation(QSystemTrayIcon::Trigger);
    tray->handleActivation(QSystemTrayIcon::DoubleClick);
    PROCESSMESSAGES();
    EXPECT_FALSE(tray->menu()->isVisible());
    EXPECT_TRUE(ran.empty());

    QCursor::setPos(300, 200);
    tray->handleActivation(QSystemTrayIcon::Context);
    ASSERT_TRUE(tray->menu()->isVisible());
    EXPECT_EQ(tray->menu()->pos(), QCursor::pos());
    // The menu made the (hidden) main window the program's foreground window.
    EXPECT_EQ(Kit::instance().activeWindow(), Kit::instance().window("Form_1X"));
    QTest::keyClick(tray->menu(), Qt::Key_Escape);
}

TEST_F(TrayTest, AMenuClosedBeforeTheUserPressedAnythingOpensAgainWhereItWas) {
    QCursor::setPos(300, 200);
    tray->handleActivation(QSystemTrayIcon::Context);
    const QPoint at = tray->menu()->pos();
    // Closed as a loss of the focus closes it: open again, a few times at most.
    for (int i = 0; i < 3; ++i) {
        tray->menu()->hide();
        PROCESSMESSAGES();
        ASSERT_TRUE(tray->menu()->isVisible()) << "close " << i + 1;
        EXPECT_EQ(tray->menu()->pos(), at);
    }
    tray->menu()->hide();
    PROCESSMESSAGES();
    EXPECT_FALSE(tray->menu()->isVisible());

    // Closed by the user: it stays closed, and nothing runs.
    tray->handleActivation(QSystemTrayIcon::Context);
    QTest::keyClick(tray->menu(), Qt::Key_Escape);
    PROCESSMESSAGES();
    EXPECT_FALSE(tray->menu()->isVisible());
    EXPECT_TRUE(ran.empty());
}

TEST_F(TrayTest, HighlightSetsTheMenuFlagAndAChosenItemRunsFromTheLoop) {
    tray->menu()->popup(QPoint(10, 10));
    emit tray->menu()->hovered(tray->items()[1].qaction);
    EXPECT_TRUE(Kit::instance().menuFlag());
    tray->items()[1].qaction->trigger();
    EXPECT_TRUE(ran.empty());  // the command is posted to the window
    PROCESSMESSAGES();
    EXPECT_EQ(ran, std::vector<std::string>{"&Play     "});
    EXPECT_FALSE(Kit::instance().menuFlag());
    tray->command(12345);  // no such item
    EXPECT_EQ(ran.size(), 1u);
}

// Under a D-Bus notification host (the session bus's answer given by the test).
class HostMenuTest : public TrayTest {
  protected:
    void SetUp() override {
        setStatusNotifierProbe([] { return true; });
        TrayTest::SetUp();
    }
    void TearDown() override {
        setStatusNotifierProbe(nullptr);
        TrayTest::TearDown();
    }
};

TEST_F(HostMenuTest, TheMenuIsHandedToTheIconAndTheHostOpensIt) {
    ASSERT_TRUE(tray->menuThroughHost());
    EXPECT_EQ(tray->icon()->contextMenu(), tray->menu());
    // A host that asks for the menu by the icon's context request: the program opens nothing
    // itself, at a cursor place it may not know, but its window becomes the foreground one.
    tray->handleActivation(QSystemTrayIcon::Context);
    PROCESSMESSAGES();
    EXPECT_FALSE(tray->menu()->isVisible());
    EXPECT_EQ(Kit::instance().activeWindow(), Kit::instance().window("Form_1X"));
    // The host shows the menu and closes it: the program does not open it again.
    emit tray->menu()->aboutToShow();
    EXPECT_EQ(Kit::instance().activeWindow(), Kit::instance().window("Form_1X"));
    emit tray->menu()->aboutToHide();
    PROCESSMESSAGES();
    EXPECT_FALSE(tray->menu()->isVisible());
    // A chosen item runs as from the program's own menu.
    tray->items()[0].qaction->trigger();
    PROCESSMESSAGES();
    EXPECT_EQ(ran, std::vector<std::string>{"&Restore  "});
}

TEST_F(TrayTest, WithoutAHostTheProgramOpensTheMenuItself) {
    EXPECT_FALSE(tray->menuThroughHost());
    EXPECT_EQ(tray->icon()->contextMenu(), nullptr);
}

// The watch for a notification area, with the answer of the window system given by the test.
class AreaWatchTest : public TrayTest {
  protected:
    void watch(std::chrono::milliseconds wait) {
        tray->watchArea({.wait = wait,
                         .isPresent = [this] { return ++looks > presentAfter; },
                         .report = [this](const std::string& line) { lines.push_back(line); }});
    }
    QWidget* form() const { return Kit::instance().window("Form_1X")->form(); }
    int looks = 0;
    int presentAfter = 1000000;  // looks that find no area before one is there
    std::vector<std::string> lines;
};

TEST_F(AreaWatchTest, AnAreaFoundWithinTheWaitLeavesTheWindowHidden) {
    presentAfter = 2;
    watch(std::chrono::seconds(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.empty(); }, 3000));
    EXPECT_EQ(lines, std::vector<std::string>{"notification area found (offscreen platform): the "
                                              "main window starts hidden behind its icon"});
    EXPECT_EQ(looks, 3);
    EXPECT_TRUE(form()->isHidden());
    EXPECT_FALSE(tray->areaMissing());
    QTest::qWait(300);
    EXPECT_EQ(looks, 3);  // found: no more looks
}

TEST_F(AreaWatchTest, WithoutAnAreaTheWindowIsShownInPlaceUntilOneAppears) {
    form()->move(263, 309);
    watch(std::chrono::milliseconds(200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->areaMissing(); }, 3000));
    EXPECT_EQ(lines, std::vector<std::string>{"no notification area (offscreen platform): the main "
                                              "window stays shown and minimises to the task bar"});
    EXPECT_TRUE(form()->isVisible());
    EXPECT_FALSE(form()->isMinimized());
    EXPECT_EQ(form()->pos(), QPoint(263, 309));

    presentAfter = looks;  // an area comes up
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray->areaMissing(); }, 3000));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "a notification area has appeared: the main window hides behind its icon again "
              "when minimised");
    EXPECT_TRUE(form()->isVisible());
}

TEST_F(AreaWatchTest, TheWaitIsMeasuredOnTheClockWhileTheThreadIsBusy) {
    watch(std::chrono::milliseconds(300));
    // A start step that holds the thread (an index rebuild): the ticks due meanwhile merge into
    // one, and the first look after it finds the wait over.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    QTest::qWait(150);
    EXPECT_TRUE(tray->areaMissing());
    EXPECT_EQ(looks, 1);
}

TEST_F(AreaWatchTest, TheErrorStopEndsTheWatchWithTheWindowLeftHidden) {
    watch(std::chrono::milliseconds(100));
    stopTimersAndHotKeys();
    QTest::qWait(400);
    EXPECT_EQ(looks, 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(form()->isHidden());
    EXPECT_FALSE(tray->areaMissing());
}

TEST_F(TrayTest, BalloonFallsBackWithoutANotificationArea) {
    setNotifier(nullptr);
    // Offscreen has no notification area: the message goes to standard error, not a box.
    notify("Player", "Cannot play /no/such.mp3");
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace velmora::kit
