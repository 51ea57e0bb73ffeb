// The native platform interface over the window kit and Qt, for the program's native wrappers.
//
// Windows and controls are the kit's, by their kit handles. What Qt has no counterpart for is
// kept here, in a table of this platform's own handles (pens, device contexts, cursors, bitmaps):
// - A device context is an off-screen image of the window's size. beginPaint makes one,
//   endPaint gives it back; lines and icons are drawn into it. Qt paints widgets only from their
//   own paint pass, so what is drawn there does not reach the screen.
// - Window values (windowLong) are the style at index -16: 0x40000000 for a control (a child
//   window), 0x10000000 while visible, 0x20000000 while minimised; the other indexes hold
//   whatever setWindowLong stored, 0 until then.
// - There are no scroll bars and no window classes by name: scrollRange and classInfo fail.
#pragma once

#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <cstdint>
#include <map>
#include <optional>

#include "native/native_platform.h"

namespace velmora::player {

class KitNativePlatform : public native::NativePlatform {
  public:
    using Int = native::Int;
    using Answer = native::Answer;

    bool dispatchPendingMessage() override;
    Answer sendMessage(Int window, Int message, Int wordParam, const char* text) override;
    Answer windowLong(Int window, Int index) override;
    Answer setWindowLong(Int window, Int index, Int value) override;
    Answer createPen(Int style, Int width, Int colour) override;
    void moveTo(Int dc, Int x, Int y) override;
    void lineTo(Int dc, Int x, Int y) override;
    Answer drawIcon(Int dc, Int x, Int y, Int icon) override;
    void invertRect(Int dc, const native::Rect& rect) override;
    Answer textColor(Int dc) override;
    Answer backgroundColor(Int dc) override;
    Answer beginPaint(Int window, native::PaintRecord& record) override;
    Answer endPaint(Int window, const native::PaintRecord* record) override;
    Answer loadSystemCursor(native::SystemCursor which) override;
    Answer setCursor(Int cursor) override;
    Answer setCapture(Int window) override;
    Answer releaseCapture() override;
    Answer scrollRange(Int window, Int bar, Int& minimum, Int& maximum) override;
    Answer classInfo(Int instance, const char* className, native::ClassRecord& record) override;
    Answer clientRect(Int window, native::Rect& rect) override;
    Answer isMinimized(Int window) override;
    Answer moduleInstance() override;
    Answer loadBitmap(Int instance, const char* name, unsigned flags) override;
    Answer screenMetric(native::ScreenMetric which) override;
    Answer moveFile(const char* from, const char* to) override;
    Answer codePage() override;

    static constexpr Answer kModuleInstance = 0x00400000;

  private:
    struct DeviceContext {
        Int window = 0;
        QImage surface;
        QPoint position;
        QPen pen;
    };
    Int newHandle() { return nextHandle_++; }
    DeviceContext* dc(Int handle);

    Int nextHandle_ = 0x40000000;
    std::map<Int, QPen> pens_;
    std::map<Int, DeviceContext> dcs_;
    std::map<Int, Qt::CursorShape> cursors_;
    std::map<Int, QPixmap> pictures_;  // bitmaps and icons
    std::map<std::pair<Int, Int>, Int> windowValues_;
    Int currentCursor_ = 0;
    Int capture_ = 0;
};

}  // namespace velmora::player
