// Windows and controls by name: case-insensitive names, handles, properties of the labels, the
// slider and the media control, the background picture, tooltips, the hand cursor, centring,
// and the release of the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "kit/controls/image_control.h"
#include "kit/controls/label_control.h"
#include "kit/controls/media_control.h"
#include "kit/controls/slider_control.h"
#include "kit/controls/tooltip.h"
#include "kit/facade.h"
#include "kit/seams.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

// A media back end that writes each call as one text line into the log the test owns, so a test
// can compare the whole call order at once; length and position give fixed 5000 and 1234, which
// GETPROPERTY must hand back unchanged.
class FakeMedia : public media::MediaBackend {
  public:
    explicit FakeMedia(std::vector<std::string>* log) : log_(log) {}
    void open(const std::string& p) override {
        log_->push_back("open " + p);
        // Only an empty path raises an Unplayable notice, and only once setNoticeHandler has given
        // a handler; a path like "/MUSIC/A.MP3" just logs "open /MUSIC/A.MP3".
        if (p.empty() && notice_) notice_({media::Notice::Kind::Unplayable, p, "cannot play ''"});
    }
    void play() override { log_->push_back("play"); }
    void stop() override { log_->push_back("stop"); }
    void resume() override { log_->push_back("resume"); }
    void setVolume(int v) override { log_->push_back("volume " + std::to_string(v)); }
    int64_t length() const override { return 5000; }
    int64_t position() const override { return 1234; }
    void setNoticeHandler(media::NoticeHandler h) override { notice_ = std::move(h); }

  private:
    // Not owned: the vector must outlive the back end, since every call writes through this
    // pointer.
    std::vector<std::string>* log_;
    media::NoticeHandler notice_;
};

class WindowTest : public testing::KitTest {
  protected:
    // The factory is cleared before the base teardown because a test's factory captures that
    // test's local log by reference; a later player created through it would write into a vector
    // that no longer exists.
    void TearDown() override {
        setMediaFactory(nullptr);
        KitTest::TearDown();
    }
    // Opens the main window without ending it, so each test can add controls before its own
    // ENDWINDOW; the 498 by 149 size, no caption and topmost are the values the centring and flag
    // checks below rely on.
    void defineMain() {
        WindowSpec ws;
        ws.name = "Form_1X";
        ws.title = " 'La Velmora' Player v 1.00";
        ws.width = 498, ws.height = 149;
        ws.caption = ws.sizable = false;
        ws.topmost = true;
        ws.notifyIcon = "Bmp\\Player.ico";
        DEFINEWINDOW(ws);
    }
    // A child window "Form_1", defined and ended.
    Window* defineChild(WindowSpec ws = {}) {
        ws.name = "Form_1";
        ws.kind = WindowKind::Child;
        DEFINEWINDOW(ws);
        ENDWINDOW();
        return Kit::instance().window("Form_1");
    }
};

TEST_F(WindowTest, NamesMatchWithoutRegardToCase) {
    defineMain();
    SliderSpec s;
    s.name = "slider_1";
    s.minimum = 0, s.maximum = 10;
    DEFINESLIDER(s);
    LabelSpec l;
    l.name = "LabelSli";
    l.text = " 5";
    DEFINELABEL(l);
    ENDWINDOW();
    EXPECT_EQ(asInt(GETPROPERTY("Form_1X", "Slider_1", "Value")), 5);  // middle of 0..10
    SETPROPERTY("FORM_1X", "SLIDER_1", "value", int64_t{7});
    EXPECT_EQ(asInt(GETPROPERTY("form_1x", "slider_1", "VALUE")), 7);
    EXPECT_EQ(asText(GETPROPERTY("Form_1X", "labelsli", "Value")), " 5");
    // GETCONTROLHANDLE takes the control before the window, unlike GETPROPERTY; both arguments
    // match whatever their case, so the two calls give one handle.
    EXPECT_EQ(GETCONTROLHANDLE("SLIDER_1", "form_1X"), GETCONTROLHANDLE("slider_1", "Form_1X"));
    EXPECT_NE(GETCONTROLHANDLE("slider_1", "Form_1X"), 0);
    // Unknown names do nothing and read as nothing; a control its window lacks and a method or
    // property the kit lacks are reported, a window that is not defined is not.
    std::vector<std::string> unknown;
    // The reporter captures a local vector by reference; it is reset to nullptr before the
    // comparison so no later report writes into it.
    setUnknownNameReporter([&](const std::string& what) { unknown.push_back(what); });
    EXPECT_TRUE(std::holds_alternative<std::monostate>(GETPROPERTY("Form_1X", "Nope", "Value")));
    SETPROPERTY("Form_1X", "Slider_2", "Value", int64_t{3});
    EXPECT_EQ(GETFORMHANDLE("Nope"), 0);
    DOMETHOD("Nope", "Hide");
    DOMETHOD("Form_1X", "Hyde");
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(GETPROPERTY("Form_1X", "slider_1", "Valeu")));
    DOMETHOD("Form_1X", "LabelSli", "Shwo");
    setUnknownNameReporter(nullptr);
    // The undefined window "Nope" yields no line for either its lookup or its Hide, so five
    // reports come from the seven calls above.
    EXPECT_EQ(unknown, (std::vector<std::string>{
                           "no control Nope in Form_1X", "no control Slider_2 in Form_1X",
                           "no window method Hyde", "no property Valeu of slider_1",
                           "no method Shwo of LabelSli"}));
    // A second window of a name in use is refused with the kit's box.
    WindowSpec again;
    again.name = "FORM_1X";
    again.kind = WindowKind::Child;
    // The name differs from "Form_1X" only in case, so it counts as taken: DEFINEWINDOW gives 0
    // and exactly one box shows.
    EXPECT_EQ(DEFINEWINDOW(again), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Window Creation Failed!");
}

TEST_F(WindowTest, HandlesAreDistinctNumbers) {
    defineMain();
    ImageButtonSpec b;
    b.name = "Button_D01";
    DEFINEIMAGEBUTTON(b);
    ENDWINDOW();
    // The window, its tooltip and one control give three handles; a set of size 3 proves them
    // distinct and count(0) proves none is 0.
    const std::set<int64_t> handles = {GETFORMHANDLE("Form_1X"), GETFORMTOOLTIPHANDLE("Form_1X"),
                                       GETCONTROLHANDLE("Button_D01", "Form_1X")};
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles.count(0), 0u);
}

TEST_F(WindowTest, LabelShowsBytesWithFontAndColours) {
    defineMain();
    LabelSpec l;
    l.name = "LbMucaAtual";
    l.col = 140, l.row = 68, l.width = 294, l.height = 19;
    l.text = " ";
    // Arial at 11 points, bold and italic, as the checks on the QFont below confirm.
    l.font = {"Arial", 11, true, true};
    l.fontColor = Rgb{17, 10, 106};
    l.background = Rgb{59, 223, 253};
    DEFINELABEL(l);
    ENDWINDOW();
    auto* c = static_cast<LabelControl*>(Kit::instance().window("Form_1X")->control("LbMucaAtual"));
    QLabel* q = c->label();
    EXPECT_EQ(q->geometry(), QRect(140, 68, 294, 19));
    const int dpi = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    // Points become pixels by the logical dots per inch with integer division: at 96 dpi, 11 * 96
    // / 72 = 1056 / 72 = 14.
    EXPECT_EQ(q->font().pixelSize(), 11 * dpi / 72);
    EXPECT_TRUE(q->font().bold() && q->font().italic());
    EXPECT_EQ(q->palette().color(QPalette::WindowText), QColor(17, 10, 106));
    EXPECT_EQ(q->palette().color(QPalette::Window), QColor(59, 223, 253));
    EXPECT_TRUE(q->autoFillBackground());
    // The marquee types "Canción" byte by byte.
    SETPROPERTY("Form_1X", "LbMucaAtual", "Value", std::string("Canci\xC3"));
    EXPECT_EQ(q->text(), QString("Canci"));
    SETPROPERTY("Form_1X", "LbMucaAtual", "Value", std::string("Canci\xC3\xB3"));
    EXPECT_EQ(q->text(), QString::fromUtf8("Canci\xC3\xB3"));
    EXPECT_EQ(asText(GETPROPERTY("Form_1X", "LbMucaAtual", "Value")), "Canci\xC3\xB3");
    SETPROPERTY("Form_1X", "LbMucaAtual", "Value", std::string());
    EXPECT_TRUE(q->text().isEmpty());
}

TEST_F(WindowTest, BackgroundPictureIsScaledIntoTheControlAndLiesBeneath) {
    QTemporaryDir dir;
    QImage pic(953, 285, QImage::Format_RGB32);
    pic.fill(QColor(200, 0, 0));
    // A 953 by 285 picture saved as "CARATULA.jpg"; the control is given "Caratula" with another
    // case and no extension, and still loads it, as the 500 by 149 size check shows.
    ASSERT_TRUE(pic.save(dir.path() + "/CARATULA.jpg", "JPG"));
    defineMain();
    ImageSpec im;
    im.name = "image01";
    // Column -1 places the widget one pixel left of the form's edge; the image keeps the control's
    // 500 by 149 size.
    im.col = -1, im.row = 0, im.width = 500, im.height = 149;
    im.picture = (dir.path() + "/Caratula").toStdString();
    DEFINEIMAGE(im);
    ImageSpec none = im;
    none.name = "image02";
    // A picture that cannot be found leaves a null image and a 0 by 0 widget, with no box asked
    // for.
    none.picture = "NoSuchPicture";
    DEFINEIMAGE(none);
    ENDWINDOW();
    Window* w = Kit::instance().window("Form_1X");
    auto* c = static_cast<ImageControl*>(w->control("image01"));
    ASSERT_EQ(c->image().size(), QSize(500, 149));
    EXPECT_EQ(c->widget()->geometry(), QRect(-1, 0, 500, 149));
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(c->image().pixelColor(0, 70), face);  // the filled strips
    EXPECT_EQ(c->image().pixelColor(499, 70), face);
    EXPECT_GT(c->image().pixelColor(1, 70).red(), 150);  // the picture from column 1 to 498
    EXPECT_GT(c->image().pixelColor(498, 70).red(), 150);
    // Mouse events pass through the picture and the window counts it as its backdrop, so controls
    // above it receive the clicks.
    EXPECT_TRUE(c->widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(w->isBackdrop(c->widget()));
    auto* empty = static_cast<ImageControl*>(w->control("image02"));
    EXPECT_TRUE(empty->image().isNull());
    EXPECT_EQ(empty->widget()->size(), QSize(0, 0));
}

TEST_F(WindowTest, MediaControlGoesToTheBackEnd) {
    std::vector<std::string> log;
    // Each player the kit creates from now on gets a FakeMedia writing into this test's log, which
    // TearDown's setMediaFactory(nullptr) stops.
    setMediaFactory([&log] { return std::make_unique<FakeMedia>(&log); });
    defineMain();
    PlayerSpec p;
    p.name = "Player_1";
    DEFINEPLAYER(p);
    ENDWINDOW();
    // Control and method names match in any case; the method's arguments come as a list of values.
    DOMETHOD("Form_1X", "player_1", "Open", {std::string("/MUSIC/A.MP3")});
    DOMETHOD("Form_1X", "Player_1", "Play");
    DOMETHOD("Form_1X", "Player_1", "Stop");
    DOMETHOD("Form_1X", "Player_1", "Resume");
    SETPROPERTY("Form_1X", "Player_1", "Volume", int64_t{700});
    EXPECT_EQ(asInt(GETPROPERTY("Form_1X", "Player_1", "Length")), 5000);
    EXPECT_EQ(asInt(GETPROPERTY("Form_1X", "Player_1", "Position")), 1234);
    EXPECT_EQ(log, (std::vector<std::string>{"open /MUSIC/A.MP3", "play", "stop", "resume",
                                             "volume 700"}));
    // The empty path makes FakeMedia raise its notice; the fixture collects it in notices and no
    // box is shown.
    DOMETHOD("Form_1X", "Player_1", "Open", {std::string()});
    ASSERT_EQ(notices.size(), 1u);  // reported without a box
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, MediaControlWithoutBackEndYieldsZeroAndFailedCreationIsReported) {
    defineMain();
    PlayerSpec p;
    p.name = "Player_1";
    DEFINEPLAYER(p);
    // No factory is set in this test yet, so Player_1 has no back end and both reads give 0.
    EXPECT_EQ(asInt(GETPROPERTY("Form_1X", "Player_1", "Length")), 0);
    EXPECT_EQ(asInt(GETPROPERTY("Form_1X", "Player_1", "Position")), 0);
    // A factory that returns null makes the next player's creation fail: one box "Player Creation
    // Failed!" titled "Error!", and later methods on that player give 0.
    setMediaFactory([] { return std::unique_ptr<media::MediaBackend>(); });
    p.name = "Player_2";
    DEFINEPLAYER(p);
    ENDWINDOW();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Player Creation Failed!");
    EXPECT_EQ(boxes[0].title, "Error!");
    EXPECT_EQ(asInt(DOMETHOD("Form_1X", "Player_2", "Play")), 0);
}

TEST_F(WindowTest, TooltipTitleBalloonAndHandCursor) {
    defineMain();
    ImageButtonSpec b;
    b.name = "Button_D01";
    b.width = 28, b.height = 14;
    b.tooltip = "Play Song Mp3";
    DEFINEIMAGEBUTTON(b);
    SETHANDCURSOR(GETCONTROLHANDLE("Button_D01", "Form_1X"));
    b.name = "Button_D02";
    b.col = 40;
    DEFINEIMAGEBUTTON(b);  // defined after the hand cursor step: gets it too
    // Message 1056 with 1 and "Attention", sent to the tooltip's handle, sets the balloon's title
    // and the Info icon and gives 1; the same message to the form's handle gives 0.
    EXPECT_EQ(SENDMESSAGETEXT(GETFORMTOOLTIPHANDLE("Form_1X"), 1056, 1, "Attention"), 1);
    EXPECT_EQ(SENDMESSAGETEXT(GETFORMHANDLE("Form_1X"), 1056, 1, "Attention"), 0);
    ENDWINDOW();
    Window* w = Kit::instance().window("Form_1X");
    EXPECT_EQ(w->tooltip().title(), "Attention");
    EXPECT_EQ(w->tooltip().icon(), Tooltip::Info);
    for (const char* n : {"Button_D01", "Button_D02"})
        EXPECT_EQ(w->control(n)->widget()->cursor().shape(), Qt::PointingHandCursor) << n;
    // The hand cursor goes to the controls only; the form keeps its own cursor.
    EXPECT_NE(w->form()->cursor().shape(), Qt::PointingHandCursor);
    w->show();
    QWidget* button = w->control("Button_D01")->widget();
    // A ToolTip help event at (3, 3) inside the button opens the balloon with that button's text;
    // hideBalloon closes it again.
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), button->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(button, &help);
    EXPECT_TRUE(w->tooltip().balloonVisible());
    EXPECT_EQ(w->tooltip().textOf(button), "Play Song Mp3");
    w->tooltip().hideBalloon();
}

TEST_F(WindowTest, CenterUsesTheWholePrimaryScreenAndWindowMethodsShowAndHide) {
    defineMain();
    ENDWINDOW();
    Window* w = Kit::instance().window("Form_1X");
    EXPECT_TRUE(w->form()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->form()->windowFlags() & Qt::WindowStaysOnTopHint);
    DOMETHOD("Form_1X", "Center");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Centring halves the free space with integer division: on a 1024 by 768 screen, (1024 - 498)
    // / 2 = 263 and (768 - 149) / 2 = 309, so the form moves to (263, 309) at its unchanged size.
    EXPECT_EQ(w->form()->pos(), QPoint((screen.width() - 498) / 2, (screen.height() - 149) / 2));
    EXPECT_EQ(w->form()->size(), QSize(498, 149));
    DOMETHOD("Form_1X", "Restore");
    EXPECT_TRUE(w->form()->isVisible());
    DOMETHOD("Form_1X", "MINIMIZE");
    EXPECT_TRUE(w->form()->isMinimized());
    DOMETHOD("Form_1X", "Hide");
    EXPECT_FALSE(w->form()->isVisible());
    // Restore after Hide shows the window again and clears the earlier minimised state too.
    DOMETHOD("Form_1X", "Restore");
    EXPECT_TRUE(w->form()->isVisible());
    EXPECT_FALSE(w->form()->isMinimized());
}

TEST_F(WindowTest, ReleasingTheMainWindowRemovesTheIconRunsTheHookAndEndsWithZero) {
    defineMain();
    // A hot key on code 27 is defined so the release can be seen to give up every claimed key.
    DEFINEHOTKEY("", 0, 27, [] {});
    ENDWINDOW();
    bool hook = false;
    Kit::instance().setReleaseHook([&] { hook = true; });
    Window* w = Kit::instance().window("Form_1X");
    ASSERT_NE(w->tray(), nullptr);
    EXPECT_TRUE(w->tray()->icon()->isVisible());
    // Release runs the hook, hides the tray icon and ends the process with code 0, which the
    // fixture records in exitCodes instead of exiting.
    DOMETHOD("Form_1X", "Release");
    EXPECT_TRUE(hook);
    EXPECT_FALSE(w->tray()->icon()->isVisible());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    for (const HotKey& k : Kit::instance().hotKeys().all())
        EXPECT_FALSE(k.claimed);
}

TEST_F(WindowTest, AChildWindowIsOwnedByTheMainWindowAndResizesByItsBorder) {
    defineMain();
    ENDWINDOW();
    WindowSpec lib;
    lib.width = 700, lib.height = 500;
    Window* child = defineChild(lib);
    Window* main = Kit::instance().window("Form_1X");
    main->show();
    child->show();
    // A dialog to Qt: the window manager is told its owner.
    EXPECT_EQ(child->form()->windowType(), Qt::Dialog);
    ASSERT_NE(child->form()->windowHandle(), nullptr);
    EXPECT_EQ(child->form()->windowHandle()->transientParent(), main->form()->windowHandle());
    // The user's size stays.
    child->form()->resize(760, 520);
    PROCESSMESSAGES();
    EXPECT_EQ(child->form()->size(), QSize(760, 520));
}

TEST_F(WindowTest, CloseRequestIsDecidedByTheKeyStateWhenItArrives) {
    defineMain();
    ENDWINDOW();
    Window* main = Kit::instance().window("Form_1X");
    main->show();
    bool escapeDown = true;
    // The reader answers true only for code 27 while escapeDown is set, and the close request
    // reads it when it arrives, not when the key event came.
    setKeyStateReader([&](int key) -> std::optional<bool> { return key == 27 && escapeDown; });
    main->form()->close();
    EXPECT_TRUE(exitCodes.empty());  // Escape held down: the request is ignored
    // A press whose release reached no window of the program (the box it answered had gone)
    // leaves nothing behind: the key is up when the request comes.
    escapeDown = false;
    // A press sent to the form without a release, yet the reader now says the key is up, so this
    // close ends the process with 0.
    QTest::keyPress(main->form(), Qt::Key_Escape);
    main->form()->close();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(WindowTest, CloseRequestReleasesUnlessEscapeIsHeldOrTheWindowHasItsOwnAction) {
    defineMain();
    ENDWINDOW();
    WindowSpec lib;
    int closes = 0;
    // A window with its own close action runs it on a close request and stays defined; the process
    // does not end.
    lib.onCloseRequest = [&] { ++closes; };
    defineChild(lib);
    Kit::instance().window("Form_1")->show();
    Kit::instance().window("Form_1")->form()->close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ISWINDOWDEFINED("Form_1"));

    Window* main = Kit::instance().window("Form_1X");
    main->show();
    // Here the state comes from Qt key events on the form: the close between press and release is
    // ignored, the one after the release ends the process.
    QTest::keyPress(main->form(), Qt::Key_Escape);  // held down: the request is ignored
    main->form()->close();
    EXPECT_TRUE(exitCodes.empty());
    QTest::keyRelease(main->form(), Qt::Key_Escape);
    main->form()->close();  // Alt+F4: no question, the process ends with 0
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    // Ending on a close request shows no box.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace velmora::kit
