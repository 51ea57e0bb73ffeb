// The native platform over the kit: what the wrappers reach through it for the program's own
// windows and controls, and what it answers for handles and names that name nothing.
#include <QFile>
#include <filesystem>
#include <fstream>

#include "kit/controls/tooltip.h"
#include "kit/facade.h"
#include "kit/windows/window.h"
#include "player/kit_native_platform.h"
#include "player/main_window.h"
#include "player/native_calls.h"
#include "player_fixture.h"

namespace velmora::player {
namespace {

using native::Answer;
using native::Int;

// The fixture defines the main window and takes the native handles of Form_1X and Button_D01 as
// Int values, which is the form the platform calls take.
class KitNativePlatformTest : public testing::PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The pictures are copied before the definition, so the Bmp folder exists for the bitmap
        // test.
        copyPictures();
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
        defineMainWindow(*main_);
        window = static_cast<Int>(kit::GETFORMHANDLE("Form_1X"));
        button = static_cast<Int>(kit::GETCONTROLHANDLE("Button_D01", "Form_1X"));
    }
    // A fresh platform object is created for each test, so stored window values, paint records and
    // the current cursor do not carry over between tests.
    KitNativePlatform p;
    std::unique_ptr<rt::ProcScope> main_;
    Int window = 0, button = 0;
};

TEST_F(KitNativePlatformTest, WindowStyleTellsControlsFromWindows) {
    constexpr Answer kChild = 0x40000000, kVisible = 0x10000000;
    // Index -16 answers style bits: the window lacks kChild and the button has it. kVisible is
    // clear because the window has not been activated. Handle 0 and a handle naming nothing both
    // answer 0.
    EXPECT_EQ(p.windowLong(window, -16) & kChild, 0u);
    EXPECT_EQ(p.windowLong(window, -16) & kVisible, 0u);  // hidden until activated
    EXPECT_NE(p.windowLong(button, -16) & kChild, 0u);
    EXPECT_EQ(p.windowLong(0, -16), 0u);
    EXPECT_EQ(p.windowLong(0x7fff0000, -16), 0u);
    // Other indexes hold what was stored; the style cannot be overwritten.
    EXPECT_EQ(p.setWindowLong(window, -21, 77), 0u);
    EXPECT_EQ(p.setWindowLong(window, -21, 78), 77u);
    EXPECT_EQ(p.windowLong(window, -21), 78u);
    EXPECT_EQ(p.setWindowLong(0, -21, 1), 0u);
}

TEST_F(KitNativePlatformTest, SetTitleReachesOnlyATooltip) {
    const Int tooltip = static_cast<Int>(kit::GETFORMTOOLTIPHANDLE("Form_1X"));
    // Message 1056 with a text sets the title when it is sent to the window's tooltip handle. A
    // null text answers 0 and keeps "Careful", and handle 0 or the button's handle answer 0.
    EXPECT_NE(p.sendMessage(tooltip, 1056, 2, "Careful"), 0u);
    EXPECT_EQ(kit::Kit::instance().window("Form_1X")->tooltip().title(), "Careful");
    EXPECT_EQ(p.sendMessage(tooltip, 1056, 1, nullptr), 0u);  // no title sets nothing
    EXPECT_EQ(kit::Kit::instance().window("Form_1X")->tooltip().title(), "Careful");
    EXPECT_EQ(p.sendMessage(0, 1056, 1, "Attention"), 0u);
    EXPECT_EQ(p.sendMessage(button, 1056, 1, "Attention"), 0u);
}

TEST_F(KitNativePlatformTest, BitmapsFromFilesAndEmbeddedPictures) {
    const Int inst = static_cast<Int>(p.moduleInstance());
    // File names are found regardless of letter case and of backslash or slash, so "bmp/PLAY.BMP"
    // and "Bmp\\Stop.bmp" both load. A missing file and one that starts with "BM" followed by junk
    // both answer 0.
    EXPECT_NE(p.loadBitmap(inst, "bmp/PLAY.BMP", native::kLoadFromFile), 0u);
    EXPECT_NE(p.loadBitmap(inst, "Bmp\\Stop.bmp", native::kLoadFromFile), 0u);
    EXPECT_EQ(p.loadBitmap(inst, "Bmp/NoSuch.bmp", native::kLoadFromFile), 0u);
    std::ofstream("Bmp/Damaged.bmp") << "BM not really";
    EXPECT_EQ(p.loadBitmap(inst, "Bmp/Damaged.bmp", native::kLoadFromFile), 0u);
    // The embedded pictures are JPEG and icon files, not bitmaps.
    EXPECT_EQ(p.loadBitmap(inst, "Caratula", 0), 0u);
    // Through the wrapper, LOADBITMAP gives a number back to the program rather than a text or
    // nil.
    EXPECT_EQ(callNative("LOADBITMAP", {rt::Value("Bmp/Play.bmp")}).isNumber(), true);
}

TEST_F(KitNativePlatformTest, PaintRecordRoundTripAndDrawingOnIt) {
    native::PaintRecord record{};
    // beginPaint fills the record and answers a device context, which the drawing calls then take.
    const Answer dc = p.beginPaint(window, record);
    ASSERT_NE(dc, 0u);
    const Int pen = static_cast<Int>(p.createPen(0, 1, 0x0000FF));
    EXPECT_NE(pen, 0);
    p.moveTo(static_cast<Int>(dc), 0, 0);
    p.lineTo(static_cast<Int>(dc), 10, 10);
    p.invertRect(static_cast<Int>(dc), {0, 0, 5, 5});
    // endPaint accepts a record only for the window it was issued for and only unaltered; flipping
    // one bit of element 4 rejects it. A null record is refused, and a record is given back only
    // once.
    EXPECT_EQ(p.endPaint(button, &record), 0u);  // another window's record
    native::PaintRecord forged = record;
    forged[4] ^= 1;
    EXPECT_EQ(p.endPaint(window, &forged), 0u);
    EXPECT_EQ(p.endPaint(window, nullptr), 0u);
    EXPECT_NE(p.endPaint(window, &record), 0u);
    EXPECT_EQ(p.endPaint(window, &record), 0u);  // given back once
    // Handle 0 gives no device context, pen style 9 is refused, and drawing the unknown icon 12345
    // answers 0.
    EXPECT_EQ(p.beginPaint(0, record), 0u);
    EXPECT_EQ(p.createPen(9, 1, 0), 0u);
    EXPECT_EQ(p.drawIcon(static_cast<Int>(dc), 0, 0, 12345), 0u);
}

TEST_F(KitNativePlatformTest, WindowGeometryCursorsAndFiles) {
    native::Rect r;
    // The window's client rectangle ends at 498 by 149, its defined size. The button's right edge
    // is 28, its width, and handle 0 fails.
    EXPECT_NE(p.clientRect(window, r), 0u);
    EXPECT_EQ(r.right, 498);
    EXPECT_EQ(r.bottom, 149);
    EXPECT_NE(p.clientRect(button, r), 0u);
    EXPECT_EQ(r.right, 28);
    EXPECT_EQ(p.clientRect(0, r), 0u);
    EXPECT_EQ(p.isMinimized(window), 0u);
    EXPECT_GT(p.screenMetric(native::ScreenMetric::Width), 0u);

    const Answer we = p.loadSystemCursor(native::SystemCursor::SizeLeftRight);
    const Answer all = p.loadSystemCursor(native::SystemCursor::SizeAll);
    EXPECT_NE(we, all);
    // setCursor answers the cursor set before it: 0 at first, because this test object has set
    // none yet, then we, then all.
    EXPECT_EQ(p.setCursor(static_cast<Int>(we)), 0u);
    EXPECT_EQ(p.setCursor(static_cast<Int>(all)), we);
    EXPECT_EQ(p.setCursor(0), all);

    std::ofstream("Old.txt") << "x";
    std::ofstream("Taken.txt") << "y";
    // moveFile matches the source name without regard to case, so "old.TXT" finds Old.txt. It
    // refuses an existing target, succeeds for a new one and fails for a missing source.
    EXPECT_EQ(p.moveFile("old.TXT", "Taken.txt"), 0u);  // never overwrites
    EXPECT_NE(p.moveFile("old.TXT", "New.txt"), 0u);
    EXPECT_TRUE(std::filesystem::exists("New.txt"));
    EXPECT_EQ(p.moveFile("Missing.txt", "Other.txt"), 0u);
    EXPECT_EQ(p.codePage(), 1252u);
    Int lo = 0, hi = 0;
    EXPECT_EQ(p.scrollRange(window, 0, lo, hi), 0u);
}

}  // namespace
}  // namespace velmora::player
