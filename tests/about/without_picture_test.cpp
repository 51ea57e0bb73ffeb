// The About window of a program that carries no pictures: the lookup of "Tarve" finds nothing,
// the picture control stays empty and the window opens, with its other controls, all the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "about_driver.h"
#include "kit/controls/image_control.h"
#include "tests/kit/kit_fixture.h"

namespace velmora::about {
namespace {

class AboutWithoutPictureTest : public kit::testing::KitTest {};

TEST_F(AboutWithoutPictureTest, OpensWithAnEmptyPictureAndClosesWithEscape) {
    QTemporaryDir empty;  // no "Tarve" file beside the program either
    const QString before = QDir::currentPath();
    QDir::setCurrent(empty.path());
    bool checked = false;
    EXPECT_TRUE(testing::runAbout([&] {
        kit::Window* x = testing::aboutWindow();
        auto* picture = static_cast<kit::ImageControl*>(x->control("image01W"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->image().isNull());
        EXPECT_TRUE(picture->widget()->size().isEmpty());
        EXPECT_EQ(x->controls().size(), 14u);
        EXPECT_EQ(kit::asText(kit::GETPROPERTY("x", "Label_x8c", "Value")), "March - 2010  ");
        checked = true;
        testing::activate("x");
        testing::pressEscapeIn("x");
    }));
    QDir::setCurrent(before);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(kit::ISWINDOWDEFINED("x"));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace velmora::about
