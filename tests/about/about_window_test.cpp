// The About window against the player's main window: its frame, size and place, its controls in
// creation order, the picture, closing with Escape (and only with Escape in the About window),
// a close request from the system, opening again, a second request while it is open, and the
// mail link.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "about/about_window.h"
#include "about_driver.h"
#include "kit/controls/fonts.h"
#include "kit/controls/hyperlink_control.h"
#include "kit/controls/image_control.h"
#include "kit/controls/label_control.h"
#include "kit/system/tray.h"
#include "kit/windows/geometry.h"
#include "player/main_window.h"
#include "tests/player/player_fixture.h"

namespace velmora::about {
namespace {

using testing::activate;
using testing::pressEscapeIn;
using testing::runAbout;

const QColor kText(26, 52, 107);

// Builds the main window "Form_1X" on top of PlayerTest. Routes URL openings into urls. Gives
// helpers that open the About window through the tray menu or the main window's button.
class AboutTest : public player::testing::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        makeSongTables();
        // Points the main window's ABOUT_EN command at the About code, so the menu item and the
        // button both reach the window under test.
        player::windowCommands().ABOUT_EN = [] { ABOUT_EN(); };
        // Records each URL instead of opening it, so a test can read the mailto string. TearDown
        // resets the opener to nullptr so it cannot write into a destroyed fixture.
        kit::setUrlOpener([this](const std::string& url) { urls.push_back(url); });
        // main_ keeps this scope alive until TearDown, which resets it after dropping the URL
        // opener and before PlayerTest's own teardown.
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
        player::defineMainWindow(*main_);
        // The first test asserts that the main form is hidden after this, so the About window has
        // to centre on the screen and not on its owner.
        kit::DOMETHOD("Form_1X", "Center");
        kit::ACTIVATEWINDOW({"Form_1X"}, /*noWait=*/true);  // hidden by its start step
        // Cached for the helpers below and for the owner and handle checks in the tests.
        mainWindow = kit::Kit::instance().window("Form_1X");
    }
    void TearDown() override {
        kit::setUrlOpener(nullptr);
        main_.reset();
        PlayerTest::TearDown();
    }
    // Sends a command for every tray item whose caption matches exactly. Captions with trailing
    // blanks, such as "&Restore  ", must be passed as they stand. An unknown caption does nothing.
    void chooseMenuItem(const std::string& caption) {
        for (const auto& item : mainWindow->tray()->items())
            if (item.caption == caption) mainWindow->tray()->command(item.id);
    }
    void clickAboutButton() {
        // The second way to open the About window: a plain QPushButton click on the main window's
        // "Button_D08".
        static_cast<QPushButton*>(mainWindow->control("Button_D08")->widget())->click();
    }
    QWidget* widgetOf(const char* control) const {
        // Dereferences the About window without a null check, so it is only usable inside a
        // runAbout body while the window exists.
        return testing::aboutWindow()->control(control)->widget();
    }
    bool aboutHotKeyListed() const {
        // Uses -1 as the handle when no About window exists. Otherwise it looks for a hot key with
        // code 27 bound to that window's handle.
        const int64_t h = testing::aboutWindow() ? testing::aboutWindow()->handle() : -1;
        for (const auto& k : kit::Kit::instance().hotKeys().all())
            if (k.window == h && k.key == 27) return true;
        return false;
    }

    std::unique_ptr<rt::ProcScope> main_;
    kit::Window* mainWindow = nullptr;
    // Every URL handed to the opener, in order. The mail test expects exactly one.
    std::vector<std::string> urls;
};

// One row of the About window's control table, in the order the window creates its controls.
struct Expected {
    const char* name;
    QRect rect;        // for an autosized line only the place and the height count
    const char* text;  // nullptr: no text to compare
    bool autosized;
};

TEST_F(AboutTest, OpensFromTheMenuCentredWithItsFrameAndControlsInCreationOrder) {
    ASSERT_TRUE(mainWindow->form()->isHidden());
    bool checked = false;
    // runAbout runs the first lambda while the About window is open and uses the second lambda,
    // when given, to open it. The body must close the window so that runAbout returns.
    EXPECT_TRUE(runAbout(
        [&] {
            kit::Window* x = testing::aboutWindow();
            QWidget* form = x->form();
            // The prefix " [ Esc ] <- Cancelar" is 20 characters, plus 35 blanks and the 5 of
            // "About", which makes the 60 asserted next.
            const std::string title = " [ Esc ] <- Cancelar" + std::string(35, ' ') + "About";
            ASSERT_EQ(title.size(), 60u);
            EXPECT_EQ(form->windowTitle().toStdString(), title);
            // A window of its own, owned by the main window.
            EXPECT_TRUE(form->isWindow());
            EXPECT_EQ(form->parentWidget(), mainWindow->form());
            const Qt::WindowFlags f = form->windowFlags();
            EXPECT_TRUE(f & Qt::WindowTitleHint);
            EXPECT_FALSE(f & Qt::WindowSystemMenuHint);
            EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
            EXPECT_FALSE(f & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(form->minimumSize(), form->maximumSize());  // no sizing border
            // 580 by 455 outside, centred on the whole screen although the main window is hidden.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            EXPECT_EQ(form->frameGeometry().size(), QSize(580, 455));
            // Integer halves of the spare room. On a 1920 by 1080 screen this gives (670, 312),
            // because (1080 - 455) / 2 truncates 312.5.
            EXPECT_EQ(
                form->frameGeometry().topLeft(),
                screen.topLeft() + QPoint((screen.width() - 580) / 2, (screen.height() - 455) / 2));
            // Opening the window also makes it the kit's active window.
            EXPECT_EQ(kit::Kit::instance().activeWindow(), x);

            // The rows must follow creation order, because the loop compares them index by index
            // with controls().
            const Expected expected[] = {
                {"BOX_IN00", {15, 16, 545, 355}, nullptr, false},
                {"BOX_IN01", {33, 74, 175, 255}, nullptr, false},
                {"BOX_IN02", {225, 72, 316, 255}, nullptr, false},
                {"image01W", {48, 77, 143, 250}, nullptr, false},
                {"Label_x1c", {140, 30, 550, 110}, "'La Velmora'  Player  v 1.00", false},
                {"Label_x2c",
                 {250, 96, 0, 22},
                 "My  thanks  to all that you  have provided ",
                 true},
                {"Label_x3c", {250, 126, 0, 22}, "advice and assistance which.This program", true},
                {"Label_x4c",
                 {250, 156, 0, 22},
                 "could  be  shared.   Dedicated  to  my wife",
                 true},
                {"Label_x5c", {250, 186, 0, 22}, "Marta, for her patience, support", true},
                {"Label_x6c", {250, 216, 0, 22}, "and  encouragement  in order to complete", true},
                {"Label_x7c", {250, 246, 0, 22}, "this   application   ", true},
                {"Label_x8c", {400, 282, 0, 22}, "March - 2010  ", true},
                {"Label_x10c", {315, 385, 245, 20}, "-  La Velmora team", false},
                {"email", {170, 385, 200, 24}, "dev@velmora.example", false},
            };
            // Stops here, before the loop could index past either list.
            ASSERT_EQ(x->controls().size(), std::size(expected));
            for (size_t i = 0; i < std::size(expected); ++i) {
                const Expected& e = expected[i];
                SCOPED_TRACE(e.name);
                const kit::Control& c = *x->controls()[i];
                EXPECT_EQ(c.name(), e.name);
                const QRect r = c.widget()->geometry();
                if (e.autosized) {
                    EXPECT_EQ(r.topLeft(), e.rect.topLeft());
                    EXPECT_EQ(r.height(), 22);  // Arial 10: 10 + 12
                    const QFontMetrics fm(c.widget()->font());
                    // The width is the text's advance plus one blank's advance. The autosize test
                    // shows that this blank is added for bold fonts, and these lines are bold
                    // italic.
                    EXPECT_EQ(r.width(), fm.horizontalAdvance(QString::fromLatin1(e.text)) +
                                             fm.horizontalAdvance(QLatin1Char(' ')));
                } else {
                    EXPECT_EQ(r, e.rect);
                }
                if (e.text) {
                    // The Value read through the facade must equal the table text, not only the
                    // widget's text.
                    EXPECT_EQ(kit::asText(kit::GETPROPERTY("x", e.name, "Value")), e.text);
                    EXPECT_EQ(c.widget()->palette().color(QPalette::WindowText), kText);
                    EXPECT_TRUE(c.widget()->font().bold() && c.widget()->font().italic());
                }
                // Only the three frames are disabled; nothing takes the keyboard.
                EXPECT_EQ(kit::asBool(kit::GETPROPERTY("x", e.name, "Enabled")), i >= 3);
                EXPECT_EQ(c.widget()->focusPolicy(), Qt::NoFocus);
            }
            // The outer box has some frame. The two inner boxes are checked for a sunken shadow.
            EXPECT_TRUE(static_cast<QLabel*>(widgetOf("BOX_IN00"))->frameShape() !=
                        QFrame::NoFrame);
            EXPECT_EQ(static_cast<QLabel*>(widgetOf("BOX_IN01"))->frameShadow(), QFrame::Sunken);
            EXPECT_EQ(static_cast<QLabel*>(widgetOf("BOX_IN02"))->frameShadow(), QFrame::Sunken);
            // The credit paints itself in the button face; the lines are drawn over what lies
            // behind.
            QWidget* credit = widgetOf("Label_x10c");
            EXPECT_TRUE(credit->autoFillBackground());
            EXPECT_EQ(credit->palette().color(QPalette::Window),
                      QApplication::palette().color(QPalette::Button));
            EXPECT_FALSE(widgetOf("Label_x2c")->autoFillBackground());
            // Sizes are given in points and turned into pixels at the screen's DPI: 20 for the
            // title, 9 for the credit.
            EXPECT_EQ(widgetOf("Label_x1c")->font().pixelSize(),
                      kit::fontPixels(20, kit::screenDpi()));
            EXPECT_EQ(widgetOf("Label_x10c")->font().pixelSize(),
                      kit::fontPixels(9, kit::screenDpi()));

            QWidget* mail = widgetOf("email");
            EXPECT_TRUE(mail->font().underline());
            EXPECT_EQ(mail->cursor().shape(), Qt::PointingHandCursor);
            // The visible text is the one in the table, while the Address property holds
            // kMailAddress.
            EXPECT_EQ(kit::asText(kit::GETPROPERTY("x", "email", "Address")), kMailAddress);

            // "Tarve" (326 by 468) fitted into 143 by 250: 143 by 205, 22 rows down.
            const QImage& im = static_cast<kit::ImageControl*>(x->control("image01W"))->image();
            ASSERT_EQ(im.size(), QSize(143, 250));
            // The button-face colour, with which the fitting pads the rows the picture does not
            // cover.
            const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
            auto rowIsFace = [&](int y) {
                for (int col = 0; col < im.width(); ++col)
                    if (im.pixel(col, y) != face) return false;
                return true;
            };
            // 250 rows minus 205 leaves 45, and the upper margin takes 22 of them. So rows 0 to 21
            // are face, the picture fills rows 22 to 226 (22 + 205 = 227), and rows 227 to 249 are
            // face again.
            for (int y : {0, 21, 227, 249})
                EXPECT_TRUE(rowIsFace(y)) << "row " << y;
            for (int y : {22, 120, 226})
                EXPECT_FALSE(rowIsFace(y)) << "row " << y;
            // The picture shows above the frames that surround it; the texts lie above both.
            const QObjectList& order = form->children();
            // The form's children order is the stacking order, bottom first. at() returns a
            // control's position in it.
            auto at = [&](const char* n) { return order.indexOf(widgetOf(n)); };
            EXPECT_LT(at("BOX_IN00"), at("BOX_IN01"));
            EXPECT_LT(at("BOX_IN02"), at("image01W"));
            EXPECT_LT(at("image01W"), at("Label_x1c"));
            EXPECT_LT(at("Label_x10c"), at("email"));
            checked = true;
            // Closing the window ends its loop, which lets runAbout return.
            pressEscapeIn("x");
        },
        [&] { chooseMenuItem("&About ..."); }));
    EXPECT_TRUE(checked);
    // After Escape the window is no longer defined. No message box was raised and no exit code was
    // recorded.
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(AboutTest, EscapeInTheAboutWindowClosesItAndTheCommandReturns) {
    bool keyListed = false;
    EXPECT_TRUE(runAbout(
        [&] {
            // Sampled while the window is open, because its hot key should exist only for the
            // window's lifetime.
            keyListed = aboutHotKeyListed();
            pressEscapeIn("x");
        },
        [&] { clickAboutButton(); }));
    EXPECT_TRUE(keyListed);
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
    // Zero means the About window's own event loop has ended and no loop is left nested.
    EXPECT_EQ(kit::Kit::instance().loopDepth(), 0);
    // Its key left the list with it; the main window's stays.
    ASSERT_EQ(kit::Kit::instance().hotKeys().all().size(), 1u);
    // The one hot key left belongs to the main window.
    EXPECT_EQ(kit::Kit::instance().hotKeys().all()[0].window, mainWindow->handle());
    EXPECT_TRUE(boxes.empty());
    // Escape was consumed without a beep.
    EXPECT_EQ(beeps, 0);
}

TEST_F(AboutTest, EscapeInTheActiveMainWindowAsksToFinishAndLeavesTheAboutWindowOpen) {
    // The fixture's reply to the question box. No keeps the program running.
    answer = kit::BoxAnswer::No;
    bool stayedOpen = false;
    EXPECT_TRUE(runAbout([&] {
        // Shows the main window, which stayed hidden since SetUp. The message processing lets it
        // appear before it is activated.
        chooseMenuItem("&Restore  ");
        kit::PROCESSMESSAGES();
        activate("Form_1X");
        // This Escape belongs to the main window, so it asks the finish question instead of
        // closing the About window.
        pressEscapeIn("Form_1X");
        kit::PROCESSMESSAGES();
        // Read before the About window is activated and closed, so it shows the state right after
        // the refused finish.
        stayedOpen = kit::ISWINDOWDEFINED("x") && testing::aboutWindow()->form()->isVisible();
        activate("x");
        pressEscapeIn("x");
    }));
    // Exactly one question, raised by the main window's Escape.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Want to Finish Program ?");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
}

TEST_F(AboutTest, ClosedByTheSystemAndOpenedAgainItIsDefinedAnew) {
    int64_t first = 0, second = 0;
    QRect firstPlace, secondPlace;
    std::vector<std::string> firstNames, secondNames;
    // A snapshot of the window's handle, its frame, and each control's name with its position.
    auto record = [](int64_t& handle, QRect& place, std::vector<std::string>& names) {
        kit::Window* x = testing::aboutWindow();
        handle = x->handle();
        place = x->form()->frameGeometry();
        for (const auto& c : x->controls())
            names.push_back(c->name() + " " + std::to_string(c->widget()->x()) + "," +
                            std::to_string(c->widget()->y()));
    };
    EXPECT_TRUE(runAbout([&] {
        record(first, firstPlace, firstNames);
        // A close request from the system, not Escape. It must still undefine the window so that
        // it can be opened again.
        testing::aboutWindow()->form()->close();  // what Alt+F4 sends
    }));
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
    EXPECT_TRUE(runAbout([&] {
        record(second, secondPlace, secondNames);
        pressEscapeIn("x");
    }));
    // A new handle with the same place and layout shows that the window was defined again from the
    // same definition.
    EXPECT_NE(first, second);
    EXPECT_EQ(firstPlace, secondPlace);
    EXPECT_EQ(firstNames, secondNames);
    // 14 is the length of the expected table in the first test.
    EXPECT_EQ(firstNames.size(), 14u);
    EXPECT_TRUE(boxes.empty());  // no question and no "Window Creation Failed!"
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(AboutTest, RequestsWhileItIsOpenBringItToTheFrontWithoutASecondWindow) {
    int64_t handle = 0;
    std::vector<int64_t> handlesAfter;
    std::vector<int> depthsAfter;
    EXPECT_TRUE(runAbout([&] {
        handle = testing::aboutWindow()->handle();
        // The baseline depth, taken inside the About window's own loop.
        const int depth = kit::Kit::instance().loopDepth();
        chooseMenuItem("&Restore  ");
        // The main window is restored and activated so its button and menu accept the repeated
        // requests.
        activate("Form_1X");
        // Each of these returns at once instead of opening a window inside this one's loop.
        clickAboutButton();
        handlesAfter.push_back(testing::aboutWindow()->handle());
        depthsAfter.push_back(kit::Kit::instance().loopDepth() - depth);
        chooseMenuItem("&About ...");
        handlesAfter.push_back(testing::aboutWindow()->handle());
        depthsAfter.push_back(kit::Kit::instance().loopDepth() - depth);
        kit::PROCESSMESSAGES();
        activate("x");
        pressEscapeIn("x");
    }));
    // Both requests left the original window in place. A second window would have shown a
    // different handle.
    EXPECT_EQ(handlesAfter, (std::vector<int64_t>{handle, handle}));
    // Zero extra depth: neither request started a nested loop.
    EXPECT_EQ(depthsAfter, (std::vector<int>{0, 0}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
}

TEST_F(AboutTest, MailLinkHandsTheMailtoUrlOverAndTheWindowStaysOpen) {
    bool openAfterClick = false;
    EXPECT_TRUE(runAbout([&] {
        QWidget* mail = widgetOf("email");
        QTest::mouseClick(mail, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(10, 10));
        openAfterClick = kit::ISWINDOWDEFINED("x");
        pressEscapeIn("x");
    }));
    EXPECT_EQ(urls, std::vector<std::string>{"mailto:dev@velmora.example"});
    EXPECT_TRUE(openAfterClick);
}

TEST_F(AboutTest, TheMainWindowsTimerKeepsItsRateWhileTheAboutWindowIsOpen) {
    int ticks = -1;
    // runAbout has no trigger here, and this body only schedules the close. The timer then runs
    // inside the About window's loop.
    EXPECT_TRUE(runAbout([&] {
        // Measured from the About window's own loop, which handles the 100 ms ticks as they come.
        const auto before = ranCommands().size();
        // Fires after 700 ms, which is seven 100 ms ticks. The callback counts the commands run
        // since `before` and then closes the window, which ends runAbout.
        QTimer::singleShot(700, [&, before] {
            ticks = static_cast<int>(ranCommands().size() - before);
            pressEscapeIn("x");
        });
    }));
    EXPECT_GE(ticks, 3);  // 7 at the full rate; none if the loop left the timer waiting
}

}  // namespace
}  // namespace velmora::about
