// The tab control with controls on its pages, its "Value" and its change action; the owner
// drawn buttons; and the record edit window itself, shown and answered through its buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "kit/controls/browse_control.h"
#include "kit/controls/owner_button.h"
#include "kit/controls/tab_control.h"
#include "kit/controls/tooltip.h"
#include "kit/facade.h"
#include "kit/windows/record_edit_window.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class TabTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QDir().mkdir("Bmp");
        // A 4x4 bitmap with a colour table, saved in odd letter case.
        const QByteArray bmp =
            testing::makeBmp8(4, 4, {{255, 0, 255}, {0, 0, 0}},
                              {{0, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 0}});
        for (const char* name : {"Bmp/der.bmp", "Bmp/Erase.Bmp"}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bmp);
        }
    }
    void TearDown() override {
        KitTest::TearDown();
        QDir::setCurrent(before);
    }

    // "W" with Tab_1 at 4, 4 holding a label-free page each: Browse_1 on page 1, btn on page 2.
    void define() {
        WindowSpec w;
        w.name = "W";
        w.kind = WindowKind::Child;
        DEFINEWINDOW(w);
        TabSpec t;
        t.name = "Tab_1";
        t.col = 4, t.row = 4, t.width = 685, t.height = 400;
        t.onChange = [this] { changes.push_back(asInt(GETPROPERTY("W", "Tab_1", "Value"))); };
        BEGINTAB(t);
        BEGINTABPAGE("Name Songs", "BMP\\DER.BMP");
        BrowseSpec b;
        b.name = "Browse_1";
        b.col = 15, b.row = 40, b.width = 655, b.height = 339;
        DEFINEBROWSE(b);
        ENDTABPAGE();
        BEGINTABPAGE("Location Songs", "Bmp/missing.bmp");
        OwnerButtonSpec o;
        o.name = "btn";
        o.col = 15, o.row = 40, o.width = 160, o.height = 28;
        o.caption = "Delete Files";
        o.picture = "Bmp/erase.bmp";
        DEFINEOWNERBUTTON(o);
        ENDTABPAGE();
        ENDTAB();
        OwnerButtonSpec after;
        after.name = "below";
        after.col = 88, after.row = 420, after.width = 160, after.height = 28;
        after.caption = "Exit Process";
        after.tooltip = "Exit Process";
        after.action = [this] { ++clicks; };
        DEFINEOWNERBUTTON(after);
        ENDWINDOW();
        win = Kit::instance().window("W");
        tab = static_cast<TabControl*>(win->control("Tab_1"));
    }
    QWidget* widget(const char* name) const { return win->control(name)->widget(); }

    QTemporaryDir dir;
    QString before;
    Window* win = nullptr;
    TabControl* tab = nullptr;
    std::vector<int64_t> changes;
    int clicks = 0;
};

TEST_F(TabTest, PagesHoldTheirControlsPlacedFromTheTabControlsCorner) {
    define();
    TabWidget* t = tab->tabs();
    EXPECT_EQ(t->geometry(), QRect(4, 4, 685, 400));
    ASSERT_EQ(t->bar()->count(), 2);
    EXPECT_EQ(t->bar()->tabText(0), "Name Songs");
    EXPECT_EQ(t->bar()->tabText(1), "Location Songs");
    EXPECT_FALSE(t->bar()->tabIcon(0).isNull());  // found without regard to case
    EXPECT_TRUE(t->bar()->tabIcon(1).isNull());   // a missing picture is no error
    EXPECT_EQ(asInt(GETPROPERTY("W", "Tab_1", "Value")), 1);
    // Placed from the tab control: column 19, row 44 of the window.
    EXPECT_EQ(widget("Browse_1")->mapTo(win->form(), QPoint(0, 0)), QPoint(19, 44));
    EXPECT_EQ(widget("btn")->parentWidget(), t->page(1));
    // A control after ENDTAB stands on the window again.
    EXPECT_EQ(widget("below")->parentWidget(), win->form());
    win->show();
    EXPECT_TRUE(widget("Browse_1")->isVisible());
    EXPECT_FALSE(widget("btn")->isVisible());
    EXPECT_TRUE(win->tooltip().textOf(t->bar()).empty());
}

TEST_F(TabTest, ChoosingAPageRunsTheChangeActionSettingValueDoesNot) {
    define();
    win->show();
    tab->tabs()->bar()->setCurrentIndex(1);  // as a click on the tab does
    EXPECT_EQ(changes, (std::vector<int64_t>{2}));
    EXPECT_TRUE(widget("btn")->isVisible());
    EXPECT_FALSE(widget("Browse_1")->isVisible());
    SETPROPERTY("W", "Tab_1", "Value", int64_t{1});
    EXPECT_EQ(asInt(GETPROPERTY("W", "Tab_1", "Value")), 1);
    SETPROPERTY("W", "Tab_1", "Value", int64_t{3});  // no such page
    EXPECT_EQ(asInt(GETPROPERTY("W", "Tab_1", "Value")), 1);
    EXPECT_EQ(changes.size(), 1u);
    // SetFocus on the tab control gives the focus to its tabs.
    DOMETHOD("W", "Tab_1", "SetFocus");
    EXPECT_EQ(win->form()->focusWidget(), tab->tabs()->bar());
}

TEST_F(TabTest, OwnerButtonsDrawThePictureLeftOfTheCaptionAndRunTheirAction) {
    SETHANDCURSOR(0);  // no button named: nothing
    define();
    auto* withPicture = static_cast<OwnerButtonWidget*>(widget("btn"));
    auto* without = static_cast<OwnerButtonWidget*>(widget("below"));
    ASSERT_FALSE(withPicture->picture().isNull());
    EXPECT_EQ(withPicture->pictureRect(), QRect(4, 12, 4, 4));
    EXPECT_EQ(withPicture->captionRect().left(), 12);
    EXPECT_TRUE(without->picture().isNull());
    EXPECT_EQ(without->captionRect().left(), OwnerButtonWidget::kMargin);
    EXPECT_EQ(without->text(), "Exit Process");
    EXPECT_EQ(win->tooltip().textOf(without), "Exit Process");
    without->click();
    DOMETHOD("W", "below", "Click");
    EXPECT_EQ(clicks, 2);
    // The hand cursor, once the program asks for it, on these buttons too.
    Kit::instance().setHandCursor();
    EXPECT_EQ(without->cursor().shape(), Qt::PointingHandCursor);
}

// Types the text key by key, also characters that have no key of their own (QTest::keyClicks
// takes only ASCII).
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class EditWindowTest : public testing::KitTest {
  protected:
    // Shows the window for the request and, from its loop, lets `user` act on it.
    RecordEditAnswer run(const RecordEditRequest& r,
                         const std::function<void(RecordEditWindow&)>& user) {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<RecordEditWindow*>(w); d && d->isVisible()) {
                    shownTitle = d->windowTitle();
                    if (auto* l = d->findChild<QLabel*>()) shownLabel = l->text();
                    for (auto* b : d->findChildren<QPushButton*>())
                        buttons.push_back(b->text());
                    user(*d);
                    return;
                }
            ADD_FAILURE() << "no edit window shown";
        });
        return editRecord(r);
    }
    QString shownTitle, shownLabel;
    std::vector<QString> buttons;
};

TEST_F(EditWindowTest, OneLineUpToThirtyTwoWideTakesAtMostTheWidthOkGivesTheText) {
    RecordEditRequest r{"Edit", "Mp3 Songs", "b.mp3", 32, 0};
    const RecordEditAnswer a = run(r, [](RecordEditWindow& w) {
        ASSERT_FALSE(w.multiLine());
        EXPECT_EQ(w.lineInput()->text(), "b.mp3");
        w.lineInput()->clear();
        QTest::keyClicks(w.lineInput(), QString(40, 'x'));
        QTest::keyClick(w.lineInput(), Qt::Key_Return);
    });
    EXPECT_EQ(shownTitle, "Edit");
    EXPECT_EQ(shownLabel, "Mp3 Songs");
    EXPECT_EQ(buttons, (std::vector<QString>{"&OK", "&Cancel"}));
    EXPECT_EQ(a, std::string(32, 'x'));
}

TEST_F(EditWindowTest, WiderFieldsGetAMultiLineBoxCutToTheWidthEnterIsOk) {
    RecordEditRequest r{"Append", "Mp3 Song", "", 33, 0};
    const RecordEditAnswer a = run(r, [](RecordEditWindow& w) {
        ASSERT_TRUE(w.multiLine());
        QTest::keyClicks(w.boxInput(), QString(40, 'y'));
        EXPECT_EQ(w.boxInput()->toPlainText(), QString(33, 'y'));
        QTest::keyClick(w.boxInput(), Qt::Key_Return);
    });
    EXPECT_EQ(shownTitle, "Append");
    EXPECT_EQ(a, std::string(33, 'y'));
}

TEST_F(EditWindowTest, CancelAndClosingAnswerNothing) {
    RecordEditRequest r{"Edit", "Mp3 Songs", "keep", 20, 0};
    EXPECT_EQ(run(r,
                  [](RecordEditWindow& w) {
                      for (auto* b : w.findChildren<QPushButton*>())
                          if (b->text() == "&Cancel") b->click();
                  }),
              std::nullopt);
    EXPECT_EQ(run(r, [](RecordEditWindow& w) { QTest::keyClick(w.lineInput(), Qt::Key_Escape); }),
              std::nullopt);
}

// The input shows a value by the display rule, which does not always give the same bytes back;
// OK on the text as shown answers the value itself.
TEST_F(EditWindowTest, OkOnTheTextAsShownAnswersTheValuesOwnBytes) {
    const std::string cutInside = std::string(253, 'a') + "\xC3";  // ends inside a character
    struct Case {
        const char* what;
        std::string value;
        int width;
    } cases[] = {
        {"254 bytes ending in half a character", cutInside, 254},
        {"Latin-1 bytes, multi-line", "/m/\xE9t\xE9 \xE0 la plage.mp3", 254},
        {"Latin-1 bytes, one line", "\xE9t\xE9.mp3", 20},
        {"a non-breaking space in the box",
         "a\xC2\xA0"
         "b.mp3",
         254},
        {"a character of two UTF-16 units", "\xF0\x9F\x8E\xB5.mp3", 20},
        {"an empty value", "", 254},
    };
    for (const Case& c : cases) {
        RecordEditRequest r{"Edit", "Mp3 Songs", c.value, c.width, 0};
        const RecordEditAnswer a = run(r, [](RecordEditWindow& w) {
            QTest::keyClick(w.multiLine() ? static_cast<QWidget*>(w.boxInput()) : w.lineInput(),
                            Qt::Key_Return);
        });
        EXPECT_EQ(a, c.value) << c.what;
    }
}

// The input counts bytes as they will be stored: what would go past the field's width cannot be
// typed, and a paste that would is refused whole, so nothing is ever cut unseen or inside a
// character.
TEST_F(EditWindowTest, TypingAndPastingStopAtTheFieldsWidthInBytes) {
    auto times = [](int n, const std::string& s) {
        std::string out;
        for (int k = 0; k < n; ++k)
            out += s;
        return out;
    };
    const QString e200(200, QChar(0xE9));
    const QString note = QString::fromUtf8("\xF0\x9F\x8E\xB5");  // 4 bytes, 2 UTF-16 units
    struct Case {
        const char* what;
        std::string value;
        int width;
        QString typed;   // key by key after the value (with `replace`, in its place)
        QString pasted;  // then inserted at once
        bool replace;
        std::string expected;
    } cases[] = {
        {"two-byte characters typed up to the width", "", 254, e200, "", true,
         times(127, "\xC3\xA9")},
        {"one byte left over: the next two-byte character does not go in", "x", 254, e200, "",
         false, "x" + times(126, "\xC3\xA9")},
        {"a paste past the width is refused whole", "x", 254, "", "a" + e200, false, "x"},
        {"a paste that fits goes in", "x", 254, "", "a" + QString(100, QChar(0xE9)), false,
         "xa" + times(100, "\xC3\xA9")},
        {"a Latin-1 value changed: UTF-8 from then on", "\xE9t\xE9.mp3", 254, "!", "", false,
         "\xC3\xA9t\xC3\xA9.mp3!"},
        {"a four-byte character past the line's limit", "", 5, "abcd", note, true, "abcd"},
        {"a four-byte character past the box's limit", "", 35, QString(32, 'b'), note, true,
         std::string(32, 'b')},
        {"a four-byte character that fits the box", "", 36, QString(32, 'b'), note, true,
         std::string(32, 'b') + "\xF0\x9F\x8E\xB5"},
    };
    for (const Case& c : cases) {
        RecordEditRequest r{"Edit", "Mp3 Songs", c.value, c.width, 0};
        const RecordEditAnswer a = run(r, [&](RecordEditWindow& w) {
            if (w.multiLine()) {
                if (c.replace) w.boxInput()->clear();
                w.boxInput()->moveCursor(QTextCursor::End);
                typeText(w.boxInput(), c.typed);
                w.boxInput()->insertPlainText(c.pasted);
                QTest::keyClick(w.boxInput(), Qt::Key_Return);
            } else {
                if (c.replace) w.lineInput()->clear();
                w.lineInput()->end(false);
                typeText(w.lineInput(), c.typed);
                w.lineInput()->insert(c.pasted);
                QTest::keyClick(w.lineInput(), Qt::Key_Return);
            }
        });
        EXPECT_EQ(a, c.expected) << c.what;
    }
}

// A value whose bytes are not UTF-8 shows longer than it is stored; changed, it may no longer
// fit. It may be shortened but not lengthened, and OK on a text still too long says so in a box
// and keeps the window open instead of cutting it.
TEST_F(EditWindowTest, ATextStillTooLongOnOkIsRefusedWithABox) {
    RecordEditRequest r{"Edit", "Mp3 Songs", std::string(15, '\xE9') + "x", 20, 0};
    const RecordEditAnswer a = run(r, [&](RecordEditWindow& w) {
        ASSERT_FALSE(w.multiLine());
        w.lineInput()->end(false);
        // Shown as 15 Latin-1 characters and "x": 31 bytes as UTF-8.
        QTest::keyClick(w.lineInput(), '!');  // 32 bytes: refused
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(w.lineInput()->text(), QString(15, QChar(0xE9)) + "x");
        QTest::keyClick(w.lineInput(), Qt::Key_Backspace);  // 30 bytes
        QTest::keyClick(w.lineInput(), Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "The text takes 30 bytes; the field holds 20. Shorten it, or cancel.");
        for (int k = 0; k < 5; ++k)
            QTest::keyClick(w.lineInput(), Qt::Key_Backspace);  // 10 characters, 20 bytes
        QTest::keyClick(w.lineInput(), Qt::Key_Return);
    });
    EXPECT_EQ(a, [] {
        std::string e;
        for (int k = 0; k < 10; ++k)
            e += "\xC3\xA9";
        return e;
    }());
}

TEST(CutToWidth, KeepsWholeUtf8Characters) {
    struct Case {
        std::string in;
        int width;
        std::string out;
    } cases[] = {
        {"abc", 0, "abc"},
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"a\xC3\xA9z", 2, "a"},
        {"a\xC3\xA9z", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC", 2, ""},
        {"", 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutToWidth(c.in, c.width), c.out) << c.in << " " << c.width;
}

}  // namespace
}  // namespace velmora::kit
