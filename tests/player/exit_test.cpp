// Leaving the program: the exit question from each of its three callers, the release that
// removes the icon and the hot keys and closes the tables, a close request from the system
// that releases without asking, and minimising to the notification area (or, without one, to
// the task bar) and restoring.
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "kit/facade.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"
#include "player/main_window.h"
#include "player/notify_menu.h"
#include "player_fixture.h"

namespace velmora::player {
namespace {

// The fixture builds the song tables, defines Form_1X under a MAIN scope, centres it and activates
// it without waiting. This leaves the window hidden and the tables open. The process-end hook
// records the state at the moment the program ends.
class ExitTest : public testing::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        makeSongTables();
        // main_ is a member so that the MAIN scope lives as long as the test.
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
        defineMainWindow(*main_);
        kit::DOMETHOD("Form_1X", "Center");
        kit::ACTIVATEWINDOW({"Form_1X"}, /*noWait=*/true);  // hidden, tables open
        w = kit::Kit::instance().window("Form_1X");
        // What the release has done by the time the process ends.
        kit::setProcessEnd([this](int code) {
            exitCodes.push_back(code);
            // These values are read inside the hook, so they show what the release had done before
            // the end code was reported.
            iconShownAtExit = w->tray()->icon()->isVisible();
            bool anyClaimed = false;
            for (const auto& k : kit::Kit::instance().hotKeys().all())
                anyClaimed = anyClaimed || k.claimed;
            hotKeyClaimedAtExit = anyClaimed;
            // USED answers for the selected work area, so areas 1 and 2 are selected in turn;
            // either one still in use counts as open.
            tables::DBSELECTAREA(rt::Value::integer(1));
            const bool area1 = tables::USED();
            tables::DBSELECTAREA(rt::Value::integer(2));
            tablesOpenAtExit = area1 || tables::USED();
        });
    }
    // Activates the menu item whose caption is exactly "&Restore  ", trailing spaces included.
    // Processing messages afterwards lets the window actually show before the test goes on.
    void restoreFromMenu() {
        for (const auto& item : w->tray()->items())
            if (item.caption == "&Restore  ") w->tray()->command(item.id);
        kit::PROCESSMESSAGES();
    }
    // "Escape" fires the first registered hot key against the window's handle, "Button_D09" clicks
    // that button, and any other name runs the "&Exit" menu item.
    void trigger(const std::string& caller) {
        if (caller == "Escape") {
            const kit::HotKey& k = kit::Kit::instance().hotKeys().all().at(0);
            kit::Kit::instance().hotKeys().fire(k.id, w->handle(), false, [] {});
        } else if (caller == "Button_D09") {
            static_cast<QPushButton*>(w->control("Button_D09")->widget())->click();
        } else {
            for (const auto& item : w->tray()->items())
                if (item.caption == "&Exit") w->tray()->command(item.id);
        }
    }

    std::unique_ptr<rt::ProcScope> main_;
    kit::Window* w = nullptr;
    // These start true, so each expected false fails unless the end hook ran and saw the release
    // done.
    bool iconShownAtExit = true, hotKeyClaimedAtExit = true, tablesOpenAtExit = true;
};

class ExitQuestionTest : public ExitTest, public ::testing::WithParamInterface<const char*> {};

// No leaves exit codes empty and the window and tables as they were. A second trigger with Yes
// asks again, so there are two boxes, and then ends with code 0 after hiding the icon, releasing
// the hot keys and closing both areas.
TEST_P(ExitQuestionTest, NoKeepsEverythingYesReleasesAndEndsWithZero) {
    restoreFromMenu();
    answer = kit::BoxAnswer::No;
    trigger(GetParam());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Want to Finish Program ?");
    EXPECT_EQ(boxes[0].title, "Attention !!!");
    EXPECT_EQ(boxes[0].icon, kit::BoxIcon::Question);
    EXPECT_EQ(boxes[0].buttons, kit::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].defaultAnswer, kit::BoxAnswer::Yes);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(w->form()->isVisible());
    EXPECT_TRUE(tables::USED());

    answer = kit::BoxAnswer::Yes;
    trigger(GetParam());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(iconShownAtExit);
    EXPECT_FALSE(hotKeyClaimedAtExit);
    EXPECT_FALSE(tablesOpenAtExit);
}

INSTANTIATE_TEST_SUITE_P(Callers, ExitQuestionTest,
                         ::testing::Values("Escape", "Button_D09", "MenuExit"));

// Closing the form directly goes through the same release and end code 0, but no box is shown.
TEST_F(ExitTest, CloseRequestFromTheSystemReleasesWithoutTheQuestion) {
    restoreFromMenu();
    w->form()->close();  // what Alt+F4 sends
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(iconShownAtExit);
    EXPECT_FALSE(tablesOpenAtExit);
}

// Button_D10 hides the form and leaves only the tray icon. Restoring shows the form unminimised at
// the position Center gave it before.
TEST_F(ExitTest, MinimiseLeavesOnlyTheIconAndRestoreBringsTheWindowBackInPlace) {
    restoreFromMenu();
    const QPoint centred = w->form()->pos();
    EXPECT_TRUE(w->form()->isVisible());
    static_cast<QPushButton*>(w->control("Button_D10")->widget())->click();
    kit::PROCESSMESSAGES();
    EXPECT_TRUE(w->form()->isHidden());
    EXPECT_TRUE(w->tray()->icon()->isVisible());

    restoreFromMenu();
    EXPECT_TRUE(w->form()->isVisible());
    EXPECT_FALSE(w->form()->isMinimized());
    EXPECT_EQ(w->form()->pos(), centred);
    EXPECT_TRUE(exitCodes.empty());
}

// A watch with no wait whose presence check always fails stands for a missing notification area.
// The test then waits up to 3000 ms for the form to become visible, and Button_D10 minimises it
// instead of hiding it.
TEST_F(ExitTest, WithoutANotificationAreaMinimiseGoesToTheTaskBarNotOutOfReach) {
    w->tray()->watchArea({.wait = std::chrono::milliseconds(0),
                          .isPresent = [] { return false; },
                          .report = [](const std::string&) {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->form()->isVisible(); }, 3000));
    static_cast<QPushButton*>(w->control("Button_D10")->widget())->click();
    kit::PROCESSMESSAGES();
    EXPECT_TRUE(w->form()->isMinimized());
    EXPECT_FALSE(w->form()->isHidden());
    EXPECT_TRUE(exitCodes.empty());
}

}  // namespace
}  // namespace velmora::player
