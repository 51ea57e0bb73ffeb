// Message boxes: what each box asks for, and the real Yes/No box answering true only for Yes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "kit/facade.h"
#include "kit/windows/boxes.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class BoxesTest : public testing::KitTest {
  protected:
    // Defines the fixed, caption-less Form_1X, shows it and makes it the active window, so boxes
    // that name no owner attach to it.
    void defineMain() {
        WindowSpec ws;
        ws.name = "Form_1X";
        ws.caption = ws.sizable = false;
        DEFINEWINDOW(ws);
        ENDWINDOW();
        Kit::instance().window("Form_1X")->show();
        QApplication::setActiveWindow(Kit::instance().window("Form_1X")->form());
    }
};

TEST_F(BoxesTest, YesNoAsksWithTheQuestionIconYesDefaultOwnedByTheActiveWindow) {
    defineMain();
    // Each MSGYESNO call takes its answer from boxAnswer, and each request is appended to boxes in
    // call order.
    boxAnswer = BoxAnswer::Yes;
    EXPECT_TRUE(MSGYESNO("Want to Finish Program ?", "Attention !!!"));
    boxAnswer = BoxAnswer::No;
    EXPECT_FALSE(MSGYESNO("Want to Finish Program ?", "Attention !!!"));
    ASSERT_EQ(boxes.size(), 2u);
    const BoxRequest& r = boxes[0];
    EXPECT_EQ(r.text, "Want to Finish Program ?");
    EXPECT_EQ(r.title, "Attention !!!");
    EXPECT_EQ(r.icon, BoxIcon::Question);
    EXPECT_EQ(r.buttons, BoxButtons::YesNo);
    EXPECT_EQ(r.defaultAnswer, BoxAnswer::Yes);
    EXPECT_TRUE(r.onTop);
    // The owner is the active window's handle, although MSGYESNO names none.
    EXPECT_EQ(r.owner, GETFORMHANDLE("Form_1X"));
}

TEST_F(BoxesTest, ErrorBoxesAndTheCreationFailureBox) {
    // The stop box is an OK box. creationFailed gives a system-modal warning titled "Error!".
    MSGSTOP("Error BASE/1111  Argument error: LEN", "Program Error");
    creationFailed("Player Creation Failed!");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Stop);
    EXPECT_EQ(boxes[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(boxes[0].title, "Program Error");
    EXPECT_EQ(boxes[1].title, "Error!");
    EXPECT_EQ(boxes[1].icon, BoxIcon::Warning);
    EXPECT_TRUE(boxes[1].systemModal);
}

TEST_F(BoxesTest, RealQuestionBoxIsTrueOnlyForYes) {
    // With no answerer, MSGYESNO shows a real QMessageBox, so each case answers it from a timer
    // that runs inside the box's modal loop.
    setBoxAnswerer(nullptr);
    defineMain();
    struct {
        const char* how;
        bool expected;
    } cases[] = {{"enter", true}, {"escape", false}, {"no", false}, {"close", false}};
    for (const auto& c : cases) {
        std::string seen;
        // A zero timer fires once the modal loop is running. It records the icon, the default
        // button and the on-top flag before answering.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->icon() == QMessageBox::Question ? "question" : "other";
            if (box->defaultButton() == box->button(QMessageBox::Yes)) seen += " yes-default";
            if (box->windowFlags() & Qt::WindowStaysOnTopHint) seen += " on-top";
            const std::string how = c.how;
            // Return presses the default Yes button; Escape, No and closing the window all give
            // false.
            if (how == "enter") QTest::keyClick(box, Qt::Key_Return);
            if (how == "escape") QTest::keyClick(box, Qt::Key_Escape);
            if (how == "no") box->button(QMessageBox::No)->click();
            if (how == "close") box->close();
        });
        EXPECT_EQ(MSGYESNO("Are you sure ?", "Delete Record"), c.expected) << c.how;
        EXPECT_EQ(seen, "question yes-default on-top") << c.how;
    }
}

// A box that names its owner belongs to that window, also when another one is active; its
// details are there on request. A named owner that has gone gives way to the active window.
TEST_F(BoxesTest, ABoxGoesToTheOwnerItNamesAndShowsItsDetails) {
    // Form_1 is a shown child window while Form_1X stays active, so a box parented to Form_1
    // proves the named owner beat the active window.
    defineMain();
    WindowSpec ws;
    ws.name = "Form_1";
    ws.kind = WindowKind::Child;
    DEFINEWINDOW(ws);
    ENDWINDOW();
    Kit::instance().window("Form_1")->show();
    QApplication::setActiveWindow(Kit::instance().window("Form_1X")->form());
    setBoxAnswerer(nullptr);
    ASSERT_EQ(Kit::instance().activeWindow(), Kit::instance().window("Form_1X"));
    struct Seen {
        QWidget* parent = nullptr;
        QString details;
        bool onTop = false;
    };
    auto show = [](int64_t owner) {
        Seen seen;
        // Rescans the top-level widgets every 10 ms until a box is visible. The lambda captures
        // itself by reference, which holds while show is still inside showBox.
        std::function<void()> answer = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seen.parent = box->parentWidget();
                    seen.details = box->detailedText();
                    seen.onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
                    box->accept();
                    return;
                }
            QTimer::singleShot(10, answer);
        };
        QTimer::singleShot(0, answer);
        BoxRequest r;
        r.text = "2 files were not imported";
        r.title = "Files Import";
        r.details = "/m/\xE9t\xE9.mp3\n/m/b.mp3\n";
        r.icon = BoxIcon::Warning;
        r.owner = owner;
        // Accepting a warning box that has only OK gives Ok.
        EXPECT_EQ(showBox(r), BoxAnswer::Ok);
        return seen;
    };
    Seen named = show(GETFORMHANDLE("Form_1"));
    EXPECT_EQ(named.parent, Kit::instance().window("Form_1")->form());
    EXPECT_EQ(named.details, QString::fromUtf8("/m/\u00E9t\u00E9.mp3\n/m/b.mp3\n"));
    EXPECT_TRUE(named.onTop);
    // Makes Form_1X active again, so the fallback owner for the next box is known.
    QApplication::setActiveWindow(Kit::instance().window("Form_1X")->form());
    // 987654 is a handle no defined window has, so the box falls back to the active Form_1X.
    Seen gone = show(987654);
    EXPECT_EQ(gone.parent, Kit::instance().window("Form_1X")->form());
}

// A folder or song name that looks like markup is shown as the characters it is, in the stop box
// and in the question alike; the title too.
TEST_F(BoxesTest, MarkupInTheTextIsShownAsItsCharacters) {
    setBoxAnswerer(nullptr);
    defineMain();
    // The text and title carry tags that a rich-text label would render as formatting.
    const std::string text =
        "Can`t open errorlog file /TMP/<h1>BIG<font color=red>SPOOF/ErrorLog.htm";
    const std::string title = "<b>Error</b>";
    // Runs the stop box, then the question, under the same checks.
    for (bool question : {false, true}) {
        QString shown, label, shownTitle;
        Qt::TextFormat format = Qt::AutoText;
        std::function<void()> answer = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    shown = box->text();
                    format = box->textFormat();
                    shownTitle = box->windowTitle();
                    // What the label on the screen holds: the same characters, as plain text.
                    for (QLabel* l : box->findChildren<QLabel*>())
                        if (l->text() == shown && l->textFormat() == Qt::PlainText)
                            label = l->text();
                    // done(0) closes either kind of box whatever its buttons are.
                    box->done(0);
                    return;
                }
            QTimer::singleShot(10, answer);
        };
        QTimer::singleShot(0, answer);
        // The question's answer is ignored; only what the box showed is checked.
        if (question)
            MSGYESNO(text, title);
        else
            MSGSTOP(text, title);
        EXPECT_EQ(shown.toStdString(), text) << question;
        EXPECT_EQ(format, Qt::PlainText) << question;
        EXPECT_EQ(label.toStdString(), text) << question;
        EXPECT_EQ(shownTitle.toStdString(), title) << question;
    }
}

}  // namespace
}  // namespace velmora::kit
