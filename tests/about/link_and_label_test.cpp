// The kit's parts that the About window rests on: the link (underlined, its colour, the hand
// cursor, the mail action only for a mail address), autosized labels, the button face behind a
// label without colour, boxes beneath pictures and texts, and a label's "Enabled".
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "kit/controls/hyperlink_control.h"
#include "kit/facade.h"
#include "kit/windows/window.h"
#include "tests/kit/kit_fixture.h"

namespace velmora::kit {
namespace {

// SetUp defines window "x" and leaves it open for definitions. Each test adds controls with the
// DEFINE calls, and only the first test finishes the window with ENDWINDOW.
class LinkAndLabelTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        // Records URLs instead of opening them. TearDown resets the opener so it does not outlive
        // urls.
        setUrlOpener([this](const std::string& url) { urls.push_back(url); });
        WindowSpec ws;
        ws.name = "x";
        DEFINEWINDOW(ws);
    }
    void TearDown() override {
        setUrlOpener(nullptr);
        KitTest::TearDown();
    }
    QWidget* widget(const char* name) {
        // Looks a control up in "x" without a null check, so the name must already be defined.
        return Kit::instance().window("x")->control(name)->widget();
    }
    std::vector<std::string> urls;
};

TEST_F(LinkAndLabelTest, LinkIsUnderlinedInItsColourWithTheHandAndOpensOnlyMailAddresses) {
    HyperlinkSpec plain;  // no colour, a font that does not ask for underlining
    plain.name = "web";
    plain.col = 5, plain.row = 6, plain.width = 200, plain.height = 24;
    plain.text = plain.address = "www.example.org";
    plain.font = {"Arial", 9, true, true};
    DEFINEHYPERLINK(plain);
    // A copy of plain with the same size and font. Only the row, text, address and an explicit
    // colour differ.
    HyperlinkSpec mail = plain;
    mail.name = "mail";
    mail.row = 40;
    mail.text = "write to us";
    mail.address = "me@example.org";
    mail.fontColor = Rgb{26, 52, 107};
    DEFINEHYPERLINK(mail);
    ENDWINDOW();

    EXPECT_EQ(widget("web")->geometry(), QRect(5, 6, 200, 24));
    // A link without a colour becomes blue (0, 0, 255). A link with a colour keeps it.
    EXPECT_EQ(widget("web")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(widget("mail")->palette().color(QPalette::WindowText), QColor(26, 52, 107));
    for (const char* n : {"web", "mail"}) {
        EXPECT_TRUE(widget(n)->font().underline()) << n;
        EXPECT_EQ(widget(n)->cursor().shape(), Qt::PointingHandCursor) << n;
    }
    EXPECT_EQ(static_cast<QLabel*>(widget("mail"))->text(), QString("write to us"));
    EXPECT_EQ(asText(GETPROPERTY("x", "mail", "Value")), "write to us");

    // Neither click opens anything: the web link's address has no '@', and a right click does not
    // count even on a mail address.
    QTest::mouseClick(widget("web"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(widget("mail"), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(urls.empty());
    QTest::mouseClick(widget("mail"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(urls, std::vector<std::string>{"mailto:me@example.org"});
    // The address is handed over as it stands, not through a command line.
    EXPECT_EQ(linkUrl("a b\"; rm -rf @x"), "mailto:a b\"; rm -rf @x");
    // An address without '@' gives an empty URL, which is why the web link's click opens nothing.
    EXPECT_EQ(linkUrl("no-at-sign"), "");
}

TEST_F(LinkAndLabelTest, AutosizeTakesTheTextsWidthAndTheFontSizePlusTwelveOrSixteen) {
    // Expected heights: 9 to 11 points add twelve and 12 and 20 points add sixteen, whether bold
    // or not.
    struct Case {
        int points;
        bool bold;
        int height;
    } cases[] = {{9, false, 21}, {10, true, 22}, {11, true, 23}, {12, false, 28}, {20, true, 36}};
    int n = 0;
    for (const Case& c : cases) {
        LabelSpec l;
        // Names L0 to L4, because all five labels go into the same window.
        const std::string name = "L" + std::to_string(n++);
        l.name = name;
        l.col = 250, l.row = 96;
        l.text = "My  thanks  to all";
        l.font = {"Arial", c.points, c.bold, true};
        l.autosize = true;
        l.transparent = true;
        DEFINELABEL(l);
        QWidget* w = widget(name.c_str());
        const QFontMetrics fm(w->font());
        // The extra blank is added only for bold. For the 10-point bold case the width is the
        // text's advance plus one ' '.
        const int blank = c.bold ? fm.horizontalAdvance(QLatin1Char(' ')) : 0;
        EXPECT_EQ(
            w->geometry(),
            QRect(250, 96, fm.horizontalAdvance(QString("My  thanks  to all")) + blank, c.height))
            << c.points << (c.bold ? " bold" : "");
    }
    // A new text resizes it again.
    SETPROPERTY("x", "L1", "Value", std::string("a"));
    const QFontMetrics fm(widget("L1")->font());
    EXPECT_EQ(widget("L1")->width(), fm.horizontalAdvance('a') + fm.horizontalAdvance(' '));
}

TEST_F(LinkAndLabelTest, LabelWithoutColourPaintsTheButtonFaceUnlessTransparent) {
    // One spec is reused for all three labels, and each one changes a single field before it is
    // defined.
    LabelSpec l;
    l.name = "plain";
    l.text = "credit";
    DEFINELABEL(l);
    l.name = "clear";
    l.transparent = true;
    DEFINELABEL(l);
    l.name = "coloured";
    l.transparent = false;
    // With its own background the label paints itself in that colour and not in the button face.
    l.background = Rgb{59, 223, 253};
    DEFINELABEL(l);
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_TRUE(widget("plain")->autoFillBackground());
    EXPECT_EQ(widget("plain")->palette().color(QPalette::Window), face);
    EXPECT_FALSE(widget("clear")->autoFillBackground());
    EXPECT_TRUE(widget("coloured")->autoFillBackground());
    EXPECT_EQ(widget("coloured")->palette().color(QPalette::Window), QColor(59, 223, 253));
}

TEST_F(LinkAndLabelTest, BoxesLieBeneathPicturesAndTextsInCreationOrder) {
    // A box is a bordered label without text. clientEdge is the other setting that varies.
    auto box = [](const char* name, bool edge) {
        LabelSpec b;
        b.name = name;
        b.border = true;
        b.clientEdge = edge;
        DEFINELABEL(b);
    };
    box("outer", false);
    box("inner", true);
    ImageSpec im;
    im.name = "picture";
    // A picture name that is not found still creates the control and takes its place in the order.
    im.picture = "NoSuchPicture";
    DEFINEIMAGE(im);
    LabelSpec text;
    text.name = "text";
    text.text = "over all";
    text.border = true;  // a framed text is no box
    DEFINELABEL(text);
    // Defined after the picture and the text, yet it lands below them and after the earlier boxes.
    box("late", true);
    const QObjectList& order = Kit::instance().window("x")->form()->children();
    std::vector<std::string> bottomUp;
    // Maps the form's children, bottom first, to control names.
    for (QObject* o : order)
        for (const auto& c : Kit::instance().window("x")->controls())
            if (c->widget() == o) bottomUp.push_back(c->name());
    EXPECT_EQ(bottomUp, (std::vector<std::string>{"outer", "inner", "late", "picture", "text"}));
}

TEST_F(LinkAndLabelTest, LabelCanBeDisabledByItsEnabledProperty) {
    LabelSpec b;
    b.name = "BOX_IN00";
    b.border = true;
    DEFINELABEL(b);
    // A label is enabled until its Enabled property is set false. The widget and the property then
    // agree.
    EXPECT_TRUE(asBool(GETPROPERTY("x", "BOX_IN00", "Enabled")));
    SETPROPERTY("x", "BOX_IN00", "Enabled", false);
    EXPECT_FALSE(widget("BOX_IN00")->isEnabled());
    EXPECT_FALSE(asBool(GETPROPERTY("x", "BOX_IN00", "Enabled")));
}

}  // namespace
}  // namespace velmora::kit
