// The main window Form_1X as MAIN defines it: controls in creation order where they stand,
// the tooltips' title, the buttons' actions with and without their pictures, and the
// activation with its start step.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <filesystem>

#include "commands/song_tables.h"
#include "kit/controls/fonts.h"
#include "kit/controls/image_control.h"
#include "kit/controls/picture_button.h"
#include "kit/controls/timer_control.h"
#include "kit/controls/tooltip.h"
#include "kit/facade.h"
#include "kit/system/tray.h"
#include "kit/windows/geometry.h"
#include "kit/windows/window.h"
#include "player/main_window.h"
#include "player/notify_menu.h"
#include "player_fixture.h"

namespace velmora::player {
namespace {

using testing::PlayerTest;

// define() builds Form_1X under a MAIN scope kept in main_, so the window lives as long as the
// test. widget() answers null for a control name that is not found.
class MainWindowTest : public PlayerTest {
  protected:
    kit::Window* define() {
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
        defineMainWindow(*main_);
        return kit::Kit::instance().window("Form_1X");
    }
    QWidget* widget(const char* name) {
        kit::Control* c = kit::Kit::instance().window("Form_1X")->control(name);
        return c ? c->widget() : nullptr;
    }
    // The cast is unchecked, so click is only given names of push buttons.
    void click(const char* button) { static_cast<QPushButton*>(widget(button))->click(); }
    std::unique_ptr<rt::ProcScope> main_;
};

TEST_F(MainWindowTest, ControlsInCreationOrderWhereTheyStand) {
    kit::Window* w = define();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMain());
    EXPECT_EQ(w->definition().title, " 'La Velmora' Player v 1.00");
    EXPECT_EQ(w->form()->size(), QSize(498, 149));
    const Qt::WindowFlags f = w->form()->windowFlags();
    EXPECT_TRUE(f & Qt::FramelessWindowHint);
    EXPECT_TRUE(f & Qt::WindowStaysOnTopHint);
    // Defining the window does not show it; showing it is left to activation.
    EXPECT_TRUE(w->form()->isHidden());  // defined, not yet shown

    struct Expected {
        const char* name;
        QRect at;  // empty for the controls without a widget
    };
    // The order is creation order, so Button_D10 comes before Button_D09. Player_1 and
    // Timer_Abertura have no widget, and their empty rectangles skip the geometry check. image01
    // stands at column -1.
    const Expected expected[] = {
        {"LbMucaAtual", {140, 68, 294, 19}},
        {"image01", {-1, 0, 500, 149}},
        {"Player_1", {}},
        {"Button_D01", {187, 116, 28, 14}},
        {"Button_D02", {222, 116, 28, 14}},
        {"Button_D03", {257, 116, 28, 14}},
        {"Button_D04", {292, 116, 28, 14}},
        {"Button_D05", {327, 116, 28, 14}},
        {"Button_D06", {362, 116, 28, 14}},
        {"Button_D07", {28, 18, 28, 14}},
        {"Button_D08", {60, 18, 28, 14}},
        {"Button_D10", {412, 16, 28, 14}},
        {"Button_D09", {442, 16, 28, 14}},
        {"slider_1", {30, 116, 118, 13}},
        {"LabelSli", {158, 116, 20, 17}},
        {"Timer_Abertura", {}},
    };
    const auto& controls = w->controls();
    // The counts are asserted first, so indexing expected inside the loop stays within bounds.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(controls[i]->name(), expected[i].name);
        if (!expected[i].at.isEmpty()) {
            ASSERT_NE(controls[i]->widget(), nullptr);
            EXPECT_EQ(controls[i]->widget()->geometry(), expected[i].at);
        }
    }
    EXPECT_EQ(kit::asText(kit::GETPROPERTY("Form_1X", "LbMucaAtual", "Value")), " ");
    // The label's " 5" matches the slider's value 5 on its 0 to 10 range, in the same
    // two-character form the volume test checks.
    EXPECT_EQ(kit::asText(kit::GETPROPERTY("Form_1X", "LabelSli", "Value")), " 5");
    EXPECT_EQ(kit::asInt(kit::GETPROPERTY("Form_1X", "Slider_1", "Value")), 5);
    auto* slider = static_cast<QSlider*>(widget("slider_1"));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 10);
}

// The numbers of the definition that the geometry does not show: the marquee timer's interval,
// the labels' font and colours, the slider's ticks and background, the picture's place.
TEST_F(MainWindowTest, TimerFontsColoursAndTicksAreTheProgramsOwn) {
    kit::Window* w = define();
    auto* timer = dynamic_cast<kit::TimerControl*>(w->control("Timer_Abertura"));
    ASSERT_NE(timer, nullptr);
    // The timer's Value is its interval, 100.
    EXPECT_EQ(kit::asInt(kit::GETPROPERTY("Form_1X", "Timer_Abertura", "Value")), 100);
    EXPECT_TRUE(timer->running());  // from the definition on, before the window is shown

    struct LabelLook {
        const char* name;
        QColor text, background;
    };
    const LabelLook labels[] = {{"LbMucaAtual", QColor(17, 10, 106), QColor(59, 223, 253)},
                                {"LabelSli", QColor(255, 234, 0), QColor(0, 0, 0)}};
    for (const LabelLook& l : labels) {
        SCOPED_TRACE(l.name);
        QWidget* label = widget(l.name);
        ASSERT_NE(label, nullptr);
        const QFont f = label->font();
        EXPECT_EQ(f.family(), "Arial");
        // The expected pixel size is worked out from 11 points at the screen's own DPI, so the
        // check holds on any display.
        EXPECT_EQ(f.pixelSize(), kit::fontPixels(11, kit::screenDpi()));
        EXPECT_TRUE(f.bold());
        EXPECT_TRUE(f.italic());
        EXPECT_FALSE(f.underline());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), l.text);
        EXPECT_EQ(label->palette().color(QPalette::Window), l.background);
    }

    auto* slider = static_cast<QSlider*>(widget("slider_1"));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(slider->tickInterval(), 1);
    EXPECT_EQ(slider->palette().color(QPalette::Window), QColor(66, 69, 74));

    // "Caratula" (953 by 285) kept in its aspect: 498 by 149 at column 1 of the 500 by 149
    // control, which stands at column -1, so it covers the window exactly.
    auto* picture = dynamic_cast<kit::ImageControl*>(w->control("image01"));
    ASSERT_NE(picture, nullptr);
    const QImage& image = picture->image();
    ASSERT_EQ(image.size(), QSize(500, 149));
    // The picture is drawn over columns 1 to 498, so columns 0 and 499 keep the button face colour
    // of the 500-wide image.
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(image.pixelColor(0, 74), face);
    EXPECT_EQ(image.pixelColor(499, 74), face);
}

TEST_F(MainWindowTest, TooltipsCarryTheTitleAttentionWithTheInformationIcon) {
    kit::Window* w = define();
    EXPECT_EQ(w->tooltip().title(), "Attention");
    EXPECT_EQ(w->tooltip().icon(), kit::Tooltip::Info);
    EXPECT_EQ(w->tooltip().textOf(widget("Button_D07")), "Search Song Mp3");
    EXPECT_EQ(w->tooltip().textOf(widget("Button_D09")), "Exit Player Mp3");
    EXPECT_EQ(w->tooltip().textOf(widget("slider_1")), "Change volume of sound");
    // The push buttons show the hand, the slider keeps the arrow.
    EXPECT_EQ(widget("Button_D04")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(widget("slider_1")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MainWindowTest, NotificationMenuCaptionsAndEscapeKey) {
    kit::Window* w = define();
    ASSERT_NE(w->tray(), nullptr);
    std::vector<std::string> captions;
    for (const auto& i : w->tray()->items())
        captions.push_back(i.id == 0 ? "-" : i.caption);
    const std::vector<std::string> expected = {
        "&Restore  ", "&Play     ", "&Reverse  ", "&Next     ", "&Last     ",
        "&Stop     ", "&Pause    ", "&About ...", "-",          "&Exit"};
    EXPECT_EQ(captions, expected);
    const auto& keys = kit::Kit::instance().hotKeys().all();
    // Exactly one hot key is registered: key 27 with no modifiers, on the main window's handle.
    // The exit test fires it as Escape.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].window, w->handle());
    EXPECT_EQ(keys[0].modifiers, 0);
    EXPECT_EQ(keys[0].key, 27);
}

// Every button and menu item, with the pictures present and with the Bmp folder missing: the
// buttons are blank then, but each still runs its action.
class ButtonsTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

// With pictures copied, every listed button has a bitmap; without them, none has. Seven clicks
// give five recorded commands plus the back end's "stop" and "resume". Button_D07, D09 and D10 are
// left out because they open the library, exit and minimise.
TEST_P(ButtonsTest, ButtonsAndMenuItemsRunTheirActions) {
    const bool pictures = GetParam();
    if (pictures) copyPictures();
    define();
    ASSERT_NE(backend, nullptr);
    for (const char* b : {"Button_D01", "Button_D02", "Button_D03", "Button_D04", "Button_D05",
                          "Button_D06", "Button_D08"}) {
        auto* pb = static_cast<kit::PictureButtonWidget*>(widget(b));
        EXPECT_EQ(pb->bitmap().isNull(), !pictures) << b;
        click(b);
    }
    const std::vector<std::string> commands = {"PRIMERO", "ANTERIOR", "SIGUIENTE", "ULTIMO",
                                               "ABOUT_EN"};
    EXPECT_EQ(ran, commands);
    EXPECT_EQ(backend->calls(), (std::vector<std::string>{"stop", "resume"}));

    ran.clear();
    kit::TrayIcon* tray = kit::Kit::instance().window("Form_1X")->tray();
    // Every menu item except Restore, Exit and the separator runs the same actions in the same
    // order, so the records repeat exactly.
    for (const auto& item : tray->items())
        if (item.caption != "&Restore  " && item.caption != "&Exit" && item.id != 0)
            tray->command(item.id);
    EXPECT_EQ(ran, commands);
    EXPECT_EQ(backend->calls(), (std::vector<std::string>{"stop", "resume", "stop", "resume"}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, ButtonsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithBmp" : "WithoutBmp"; });

TEST_F(MainWindowTest, OpenLibraryButtonHandsTheTablesOverOnlyWhenTheLibraryExists) {
    makeSongTables();
    define();
    // On the first click no APOYOX is set, so there is no library window to hand over to: area 2
    // stays selected and the tables stay open.
    commands::OPENBASEX();
    click("Button_D07");
    EXPECT_EQ(tables::SELECT(), 2);
    EXPECT_TRUE(tables::USED());  // no library window yet: the tables stay open

    bool tablesOpenInLibrary = true;
    // Once APOYOX is set, it looks at area 1 when the library window opens. Seeing that area
    // unused shows that CLOSEBASEX ran before it.
    windowCommands().APOYOX = [&] {
        tables::DBSELECTAREA(rt::Value::integer(1));
        tablesOpenInLibrary = tables::USED();
    };
    click("Button_D07");
    EXPECT_FALSE(tablesOpenInLibrary);  // CLOSEBASEX ran first
}

TEST_F(MainWindowTest, ActivationShowsHidesAndOpensTheTables) {
    makeSongTables();
    kit::Window* w = define();
    bool shown = false;
    windowCommands().EFEITO_ABERTURA = [&] { shown = shown || w->form()->isVisible(); };
    kit::DOMETHOD("Form_1X", "Center");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Center uses whole-number halves, for example a 1920 by 1080 screen gives (711, 465), since
    // 931 / 2 rounds down.
    EXPECT_EQ(w->form()->pos(), QPoint((screen.width() - 498) / 2, (screen.height() - 149) / 2));

    // Activating without waiting opens the tables and leaves the form hidden. Afterwards area 2
    // holds SINGLE at end of file, and area 1 holds ARQ.
    kit::ACTIVATEWINDOW({"Form_1X"}, /*noWait=*/true);
    EXPECT_TRUE(w->form()->isHidden());
    EXPECT_EQ(tables::SELECT(), 2);
    EXPECT_EQ(tables::ALIAS(), "SINGLE");
    EXPECT_TRUE(tables::EOF_());
    tables::DBSELECTAREA(rt::Value::integer(1));
    EXPECT_EQ(tables::ALIAS(), "ARQ");
    for (const char* bag : {"ARQ", "SINGLE"}) {
        SCOPED_TRACE(bag);
        // The index file is found by comparing names without regard to case, and each of ARQ.cdx
        // and SINGLE.cdx must be 3072 bytes.
        std::uintmax_t size = 0;
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (QString::fromStdString(e.path().filename().string())
                    .compare(QString(bag) + ".cdx", Qt::CaseInsensitive) == 0)
                size = e.file_size();
        EXPECT_EQ(size, 3072u);
    }
    EXPECT_EQ(w->form()->focusWidget(), widget("Button_D01"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, StartWithoutThePathTableStopsWithTheBoxWhileTheWindowIsHidden) {
    kit::Window* w = define();
    bool hiddenAtBox = false;
    // onBox records whether the form was hidden at the moment the box came up.
    onBox = [&](const kit::BoxRequest&) { hiddenAtBox = w->form()->isHidden(); };
    // Without makeSongTables there is no ARQ.dbf, so the start step fails. The fixture's process
    // end throws ProcessEnded, which is caught here with code 0.
    try {
        kit::ACTIVATEWINDOW({"Form_1X"}, true);
        FAIL() << "the start step did not stop";
    } catch (const testing::ProcessEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Program Error");
    EXPECT_EQ(boxes[0].icon, kit::BoxIcon::Stop);
    const std::string& text = boxes[0].text;
    // rfind from position 0 tests a prefix: the error line with its CRLF pairs and then the
    // innermost caller DBUSEAREA(0). The outer callers are then looked for anywhere in the text.
    EXPECT_EQ(text.rfind("Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)\r\n\r\n"
                         "Called from DBUSEAREA(0)\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Called from OPENBASEX("), std::string::npos);
    EXPECT_NE(text.find("Called from (b)MAIN("), std::string::npos);
    EXPECT_NE(text.find("Called from MAIN("), std::string::npos);
    EXPECT_TRUE(hiddenAtBox);
    // The timers and hot keys are stopped and the tables closed before the box.
    EXPECT_EQ(host_->events, (std::vector<std::string>{"timers", "close", "exit:0"}));
    // The hot keys are either gone altogether or no longer claimed; both states are accepted.
    EXPECT_TRUE(kit::Kit::instance().hotKeys().all().empty() ||
                !kit::Kit::instance().hotKeys().all()[0].claimed);
    // The error is also written to ErrorLog.htm in the bin folder under the test's folder.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "bin" / "ErrorLog.htm"));
}

}  // namespace
}  // namespace velmora::player
