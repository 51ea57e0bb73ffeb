// The notification-area icon's menu, on the offscreen platform (the icon's own mouse events
// are driven under a real tray host in tests/ui/kit).
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "kit/facade.h"
#include "kit/tray.h"
#include "kit/window.h"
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

TEST_F(TrayTest, BalloonFallsBackWithoutANotificationArea) {
    setNotifier(nullptr);
    // Offscreen has no notification area: the message goes to standard error, not a box.
    notify("Player", "Cannot play /no/such.mp3");
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace velmora::kit
