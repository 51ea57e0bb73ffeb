// Button bitmaps: the transparency and 3-D colour mapping of bitmaps with a colour table, the
// bitmap centred and cut on the button, and damaged files giving a blank button.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "kit/controls/bitmap.h"
#include "kit/controls/picture_button.h"
#include "kit/facade.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

using testing::KitTest;
using testing::makeBmp8;

const SystemColours kColours{QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4)};

// Index 0 magenta (the background), 1-3 the three greys, 4 an ordinary colour, 5 a grey that
// is not mapped.
const std::vector<testing::Rgb8> kPalette = {{255, 0, 255},   {128, 128, 128}, {192, 192, 192},
                                             {223, 223, 223}, {10, 20, 30},    {100, 100, 100}};

TEST(BitmapMapping, FirstPixelBecomesWindowColourAndGreysBecome3DColours) {
    const QByteArray bmp = makeBmp8(4, 2, kPalette, {{1, 2, 3, 4}, {0, 5, 0, 1}});
    const QImage img = loadMappedBitmap(bmp, kColours);
    ASSERT_FALSE(img.isNull());
    // Stored bottom-up: the first pixel is the bottom-left one, index 0.
    EXPECT_EQ(img.pixelColor(0, 1), kColours.window);
    EXPECT_EQ(img.pixelColor(2, 1), kColours.window);
    EXPECT_EQ(img.pixelColor(0, 0), kColours.shadow3d);
    EXPECT_EQ(img.pixelColor(1, 0), kColours.face3d);
    EXPECT_EQ(img.pixelColor(2, 0), kColours.light3d);
    EXPECT_EQ(img.pixelColor(3, 0), QColor(10, 20, 30));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(100, 100, 100));
}

TEST(BitmapMapping, TopDownBitmapTakesTheTopLeftPixelAndTransparencyWinsOverGrey) {
    // Top row first in the file: its first pixel is index 2 (grey 192), which becomes the
    // window colour rather than the face colour; magenta is then an ordinary colour.
    const QByteArray bmp = makeBmp8(2, 2, kPalette, {{2, 0}, {1, 4}}, /*topDown=*/true);
    ASSERT_TRUE(bmpIsTopDown(bmp));
    const QImage img = loadMappedBitmap(bmp, kColours);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(0, 0), kColours.window);
    EXPECT_EQ(img.pixelColor(1, 0), QColor(255, 0, 255));
    EXPECT_EQ(img.pixelColor(0, 1), kColours.shadow3d);
}

TEST(BitmapMapping, BitmapWithoutColourTableIsShownAsItIs) {
    QImage rgb(3, 3, QImage::Format_RGB32);
    rgb.fill(QColor(192, 192, 192));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rgb.save(&buf, "BMP"));
    const QImage img = loadMappedBitmap(bytes, kColours);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(0, 2), QColor(192, 192, 192));
}

TEST(BitmapMapping, DamagedBytesGiveANullImage) {
    const QByteArray good = makeBmp8(4, 2, kPalette, {{1, 2, 3, 4}, {0, 5, 0, 1}});
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("BM"), good.left(30), good.left(60), QByteArray(500, '\xFF')})
        EXPECT_TRUE(loadMappedBitmap(bad, kColours).isNull()) << bad.size();
    QByteArray huge = good;  // a header claiming 2^30 by 2^30 pixels
    huge[18] = huge[22] = 0, huge[21] = huge[25] = 0x40;
    EXPECT_TRUE(loadMappedBitmap(huge, kColours).isNull());
}

class PictureButtonTest : public KitTest {};

TEST_F(PictureButtonTest, LargerBitmapIsCentredAndCutAtTheEdges) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Bmp"));
    std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(30, 4));
    rows[0][0] = 0;  // the top-left corner pixel lies outside the button
    rows[15][0] = 0;
    QFile f(dir.path() + "/Bmp/play.BMP");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(makeBmp8(30, 16, kPalette, rows));
    f.close();

    WindowSpec ws;
    ws.name = "Form_1X";
    ws.width = 100, ws.height = 50;
    ws.caption = ws.sizable = false;
    DEFINEWINDOW(ws);
    int clicks = 0;
    ImageButtonSpec b;
    b.name = "Button_D01";
    b.col = 10, b.row = 10, b.width = 28, b.height = 14;
    b.bitmap = (dir.path() + "\\Bmp\\Play.bmp").toStdString();  // any case, either separator
    b.action = [&] { ++clicks; };
    DEFINEIMAGEBUTTON(b);
    ImageButtonSpec blank = b;
    blank.name = "Button_D02";
    blank.col = 50;
    blank.bitmap = "Bmp\\Missing.bmp";
    DEFINEIMAGEBUTTON(blank);
    ENDWINDOW();

    auto* c = static_cast<PictureButtonControl*>(
        Kit::instance().window("form_1x")->control("button_d01"));
    ASSERT_FALSE(c->button()->bitmap().isNull());
    EXPECT_EQ(c->button()->bitmap().size(), QSize(30, 16));
    EXPECT_EQ(c->button()->bitmapOrigin(), QPoint(-1, -1));
    const QImage face = c->button()->grab().toImage();
    EXPECT_EQ(face.size(), QSize(28, 14));
    EXPECT_EQ(face.pixelColor(13, 7), QColor(10, 20, 30));

    auto* missing = static_cast<PictureButtonControl*>(
        Kit::instance().window("Form_1X")->control("Button_D02"));
    EXPECT_TRUE(missing->button()->bitmap().isNull());
    Kit::instance().window("Form_1X")->show();
    QTest::mouseClick(missing->button(), Qt::LeftButton);
    QTest::mouseClick(c->button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);  // a blank button still runs its action
}

}  // namespace
}  // namespace velmora::kit
