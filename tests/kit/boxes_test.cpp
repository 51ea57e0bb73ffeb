// Message boxes: what each box asks for, and the real Yes/No box answering true only for Yes.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/boxes.h"
#include "kit/facade.h"
#include "kit/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

class BoxesTest : public testing::KitTest {
  protected:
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
    EXPECT_EQ(r.owner, GETFORMHANDLE("Form_1X"));
}

TEST_F(BoxesTest, ErrorBoxesAndTheCreationFailureBox) {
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
    setBoxAnswerer(nullptr);
    defineMain();
    struct {
        const char* how;
        bool expected;
    } cases[] = {{"enter", true}, {"escape", false}, {"no", false}, {"close", false}};
    for (const auto& c : cases) {
        std::string seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->icon() == QMessageBox::Question ? "question" : "other";
            if (box->defaultButton() == box->button(QMessageBox::Yes)) seen += " yes-default";
            if (box->windowFlags() & Qt::WindowStaysOnTopHint) seen += " on-top";
            const std::string how = c.how;
            if (how == "enter") QTest::keyClick(box, Qt::Key_Return);
            if (how == "escape") QTest::keyClick(box, Qt::Key_Escape);
            if (how == "no") box->button(QMessageBox::No)->click();
            if (how == "close") box->close();
        });
        EXPECT_EQ(MSGYESNO("Are you sure ?", "Delete Record"), c.expected) << c.how;
        EXPECT_EQ(seen, "question yes-default on-top") << c.how;
    }
}

}  // namespace
}  // namespace velmora::kit
