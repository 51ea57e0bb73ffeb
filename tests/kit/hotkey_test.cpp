// Hot keys: Escape acts only in the program's active window; the error sound instead while the
// menu flag is set or the key's window is not the active one.
#include <gtest/gtest.h>

#include <QTest>

#include "kit/facade.h"
#include "kit/loops/hotkeys.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

TEST(HotKeyTable, TheFourRules) {
    HotKeyTable t;
    std::vector<std::string> ran;
    int beeps = 0;
    auto beep = [&] { ++beeps; };
    t.define(
        1, 0, 27, [&] { ran.push_back("main old"); }, 11);
    t.define(
        1, 0, 27, [&] { ran.push_back("main"); }, 12);  // rule 1: replaces
    t.define(
        2, 0, 27, [&] { ran.push_back("library"); }, 21);
    EXPECT_EQ(t.byId(11), nullptr);
    EXPECT_EQ(t.all().size(), 2u);

    t.releaseAll();  // rule 2
    EXPECT_EQ(t.claimed(0, 27), nullptr);
    t.claimFor(2);  // rule 3
    ASSERT_NE(t.claimed(0, 27), nullptr);
    EXPECT_EQ(t.claimed(0, 27)->id, 21);

    // Rule 4.
    EXPECT_EQ(t.fire(21, 2, false, beep), HotKeyTable::Outcome::Ran);
    EXPECT_EQ(t.fire(21, 2, true, beep), HotKeyTable::Outcome::Beeped);   // menu flag
    EXPECT_EQ(t.fire(12, 2, false, beep), HotKeyTable::Outcome::Beeped);  // not active
    EXPECT_EQ(t.fire(99, 2, false, beep), HotKeyTable::Outcome::Unknown);
    EXPECT_EQ(ran, std::vector<std::string>{"library"});
    EXPECT_EQ(beeps, 2);

    EXPECT_EQ(t.removeWindow(2), std::vector<int>{21});
    EXPECT_EQ(t.claimed(0, 27), nullptr);
}

class EscapeTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        WindowSpec main;
        main.name = "Form_1X";
        main.caption = main.sizable = false;
        DEFINEWINDOW(main);
        DEFINEHOTKEY("", 0, 27, [this] { ran.push_back("Form_1X"); });
        ENDWINDOW();
        WindowSpec lib;
        lib.name = "Form_1";
        lib.kind = WindowKind::Child;
        DEFINEWINDOW(lib);
        DEFINEHOTKEY("Form_1", 0, 27, [this] { ran.push_back("Form_1"); });
        ENDWINDOW();
        for (const char* n : {"Form_1X", "Form_1"})
            Kit::instance().window(n)->show();
        PROCESSMESSAGES();  // the platform's own activation of the shown windows
    }
    void activate(const char* name) {
        QWidget* f = Kit::instance().window(name)->form();
        QApplication::setActiveWindow(f);
        PROCESSMESSAGES();
        ASSERT_EQ(Kit::instance().activeWindow(), Kit::instance().window(name));
    }
    void pressEscapeIn(const char* name) {
        QTest::keyClick(Kit::instance().window(name)->form(), Qt::Key_Escape);
    }
    std::vector<std::string> ran;
};

TEST_F(EscapeTest, RunsOnlyTheActiveWindowsAction) {
    activate("Form_1");
    pressEscapeIn("Form_1");
    activate("Form_1X");
    pressEscapeIn("Form_1X");
    EXPECT_EQ(ran, (std::vector<std::string>{"Form_1", "Form_1X"}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(EscapeTest, OnlySoundsTheErrorSoundWhileTheMenuFlagIsSet) {
    activate("Form_1X");
    Kit::instance().setMenuFlag();
    pressEscapeIn("Form_1X");
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(beeps, 1);
    // A mouse movement over the window itself clears the flag.
    QWidget* form = Kit::instance().window("Form_1X")->form();
    QTest::mouseMove(form, QPoint(5, 5));
    QTest::mouseMove(form, QPoint(6, 7));  // a real movement whatever the cursor's last place
    EXPECT_FALSE(Kit::instance().menuFlag());
    pressEscapeIn("Form_1X");
    EXPECT_EQ(ran, std::vector<std::string>{"Form_1X"});
}

TEST_F(EscapeTest, KeyOfAWindowThatIsNotActiveOnlySoundsTheErrorSound) {
    activate("Form_1X");
    // The main window's key is claimed while another window of the program is the active one
    // (as when the notification menu made the hidden main window the foreground window).
    activate("Form_1");
    Kit::instance().hotKeys().claimFor(Kit::instance().window("Form_1X")->handle());
    pressEscapeIn("Form_1");
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(beeps, 1);
}

TEST_F(EscapeTest, ReleasedWindowLeavesTheListAndOtherKeysPassThrough) {
    activate("Form_1");
    DOMETHOD("Form_1", "Release");
    for (const HotKey& k : Kit::instance().hotKeys().all())
        EXPECT_EQ(k.window, Kit::instance().window("Form_1X")->handle());
    activate("Form_1X");
    QTest::keyClick(Kit::instance().window("Form_1X")->form(), Qt::Key_A);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(beeps, 0);
}

}  // namespace
}  // namespace velmora::kit
