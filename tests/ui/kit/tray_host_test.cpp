// The notification-area icon under a real tray host (run by run_under_tray_host.sh): the icon
// is there right after the main window's definition; a left click or a double click does
// nothing; the right button opens the menu at the cursor; a highlighted item sets the menu
// flag and a chosen one runs its action; a balloon shows its title and text as plain text; the
// release removes the icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include "kit/facade.h"
#include "kit/kit.h"
#include "kit/seams.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"

namespace velmora::kit {
namespace {

void xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

QString num(int v) {
    return QString::number(v);
}

TEST(TrayUnderHost, MouseOnTheIconAndTheMenu) {
    int argc = 1;
    char name[] = "kit_tray_host_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // trayer is running (run_under_tray_host.sh fails otherwise): a missing area is a fault.
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000))
        << "no notification area within 5 seconds, though trayer is running";
    std::vector<int> exits;
    setProcessEnd([&](int code) { exits.push_back(code); });

    std::vector<std::string> ran;
    WindowSpec ws;
    ws.name = "Form_1X";
    ws.caption = ws.sizable = false;
    ws.notifyIcon = "Bmp\\Player.ico";  // missing here: the icon is there without a picture
    DEFINEWINDOW(ws);
    DEFINENOTIFYMENU();
    for (const char* c : {"&Restore  ", "&Play     ", "&Stop     "})
        DEFINEMENUITEM(c, [&ran, c] { ran.push_back(c); });
    DEFINESEPARATOR();
    DEFINEMENUITEM("&Exit", [&ran] { ran.push_back("&Exit"); });
    ENDMENU();
    ENDWINDOW();
    TrayIcon* tray = Kit::instance().window("Form_1X")->tray();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray->icon()->geometry().isEmpty(); }, 5000))
        << "the icon never reached the notification area";
    const QPoint at = tray->icon()->geometry().center();

    xdotool({"mousemove", num(at.x()), num(at.y()), "click", "1"});
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    QTest::qWait(400);
    EXPECT_FALSE(tray->menu()->isVisible());
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(Kit::instance().window("Form_1X")->form()->isVisible());

    xdotool({"click", "3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->menu()->isVisible(); }, 10000));
    EXPECT_EQ(tray->menu()->geometry().topLeft(), at);

    QAction* play = tray->items()[1].qaction;
    const QPoint item = tray->menu()->mapToGlobal(tray->menu()->actionGeometry(play).center());
    xdotool({"mousemove", num(item.x()), num(item.y())});
    ASSERT_TRUE(QTest::qWaitFor([] { return Kit::instance().menuFlag(); }, 3000));
    xdotool({"click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 3000));
    EXPECT_EQ(ran, std::vector<std::string>{"&Play     "});
    EXPECT_FALSE(Kit::instance().menuFlag());
    EXPECT_FALSE(tray->menu()->isVisible());

    // A balloon at the icon shows a song path that looks like markup as the characters it is.
    const std::string text =
        "Cannot play \"/m/<h1>BIG<font color=red>SPOOF.mp3\": it is not a file.";
    ASSERT_TRUE(Kit::instance().showBalloon("<b>Player</b>", text));
    QStringList shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown.clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QBalloonTip"))
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (!l->text().isEmpty())
                            shown << QString::number(l->textFormat()) + " " + l->text();
            return shown.size() == 2;
        },
        3000));
    EXPECT_EQ(shown.join('|').toStdString(), QString("%1 <b>Player</b>|%1 %2")
                                                 .arg(int(Qt::PlainText))
                                                 .arg(QString::fromStdString(text))
                                                 .toStdString());

    DOMETHOD("Form_1X", "Release");
    EXPECT_FALSE(tray->icon()->isVisible());
    EXPECT_EQ(exits, std::vector<int>{0});
    Kit::instance().reset();
    setProcessEnd(nullptr);
}

}  // namespace
}  // namespace velmora::kit
