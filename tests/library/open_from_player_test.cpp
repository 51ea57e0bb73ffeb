// The library window opened the way the program opens it: the main window's open-library
// button, with APOYOX in the player's command table and the tooltip title sent
// through the player's native wrappers. Escape then closes the library window without the exit
// question, and the player has its tables back.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/controls/browse_source.h"
#include "kit/controls/tooltip.h"
#include "kit/facade.h"
#include "kit/windows/record_edit_window.h"
#include "kit/windows/window.h"
#include "library/install.h"
#include "player/main_window.h"
#include "player/native_calls.h"
#include "tests/player/player_fixture.h"

namespace velmora::library {
namespace {

class OpenFromPlayerTest : public player::testing::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        makeSongTables();
        copyPictures();
        installLibrary(player::callNative);
        player::windowCommands().APOYOX = APOYOX;
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
        player::defineMainWindow(*main_);
        kit::DOMETHOD("Form_1X", "Center");
        kit::ACTIVATEWINDOW({"Form_1X"}, /*noWait=*/true);  // hidden, tables open
    }
    void TearDown() override {
        setNativeCall(nullptr);
        kit::setBrowseSourceFactory(nullptr);
        main_.reset();
        PlayerTest::TearDown();
    }
    std::unique_ptr<rt::ProcScope> main_;
};

TEST_F(OpenFromPlayerTest, TheOpenButtonShowsTheLibraryAndEscapeLeavesItWithoutTheExitQuestion) {
    kit::Window* mainWindow = kit::Kit::instance().window("Form_1X");
    bool inside = false;
    QTimer::singleShot(0, [&] {
        kit::Window* w = kit::Kit::instance().window(kLibraryWindow);
        ASSERT_NE(w, nullptr);
        inside = true;
        EXPECT_EQ(w->form()->parentWidget(), mainWindow->form());  // owned by the main window
        EXPECT_EQ(w->tooltip().title(), "Attention");
        EXPECT_EQ(w->tooltip().icon(), kit::Tooltip::Info);
        tables::DBSELECTAREA(rt::Value::integer(1));
        EXPECT_EQ(tables::ALIAS(), "IMAGEX");
        // The hand cursor of the program's buttons, asked for by the main window.
        EXPECT_EQ(w->control("btn_sair")->widget()->cursor().shape(), Qt::PointingHandCursor);
        // The offscreen platform leaves the hidden main window active; a window system makes
        // the library window the active one when it is shown.
        QApplication::setActiveWindow(w->form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->form()));
        QTest::keyClick(w->form(), Qt::Key_Escape);
        if (kit::ISWINDOWDEFINED(kLibraryWindow)) {
            ADD_FAILURE() << "Escape left the library window open";
            kit::DOMETHOD(kLibraryWindow, "Release");
        }
    });
    static_cast<QPushButton*>(mainWindow->control("Button_D07")->widget())->click();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(boxes.empty());  // no "Want to Finish Program ?"
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(tables::SELECT(), 2);
    EXPECT_EQ(tables::ALIAS(), "SINGLE");
    tables::DBSELECTAREA(rt::Value::integer(1));
    EXPECT_EQ(tables::ALIAS(), "ARQ");
}

}  // namespace
}  // namespace velmora::library
