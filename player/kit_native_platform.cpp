/*
 * Maps the native wrapper calls onto kit widgets and Qt, giving out its own integer handles from
 * one counter for pens, device contexts, cursors and pictures, each kept in its own map under that
 * handle. Calls that take a window look it up through the kit and answer 0 when it is unknown;
 * calls that take a device context find it in dcs_ and do nothing or answer 0 without it. Drawing
 * needs a context from beginPaint, which endPaint with the same record drops. Cursor and capture
 * changes return the previous handle.
 */
#include "player/kit_native_platform.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "kit/controls/bitmap.h"
#include "kit/controls/picture.h"
#include "kit/facade.h"
#include "kit/handles.h"
#include "kit/system/path_lookup.h"
#include "paths/file_names.h"

namespace velmora::player {

namespace {

constexpr native::Int kStyleIndex = -16;
constexpr native::Answer kStyleChild = 0x40000000;
constexpr native::Answer kStyleVisible = 0x10000000;
constexpr native::Answer kStyleMinimized = 0x20000000;
constexpr native::Answer kPaintMagic = 0x50414e54;  // "PANT"

// Unpacks a colour reference whose lowest byte is red, the next green and the next blue, with the
// top byte ignored: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor fromColourRef(native::Int c) {
    const auto u = static_cast<uint32_t>(c);
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

// The reverse of fromColourRef, with the top byte always 0, so a colour survives the round trip
// unchanged.
native::Answer toColourRef(const QColor& c) {
    return static_cast<native::Answer>(c.red()) | (static_cast<native::Answer>(c.green()) << 8) |
           (static_cast<native::Answer>(c.blue()) << 16);
}

// Copied bytewise, so the value needs no alignment inside the record.
void putInt(native::PaintRecord& r, size_t at, native::Answer v) {
    std::memcpy(r.data() + at, &v, sizeof v);
}

native::Answer getInt(const native::PaintRecord& r, size_t at) {
    native::Answer v;
    std::memcpy(&v, r.data() + at, sizeof v);
    return v;
}

}  // namespace

bool KitNativePlatform::dispatchPendingMessage() {
    // The kit hands out every pending event in one call.
    kit::PROCESSMESSAGES();
    // Answers false every time, after the kit has handed out the pending events.
    return false;
}

native::Answer KitNativePlatform::sendMessage(Int window, Int message, Int wordParam,
                                              const char* text) {
    // A handle the kit did not issue answers 0 before the text is looked at.
    if (!kit::isKitHandle(window)) return 0;
    // A set-title request without a title sets nothing.
    if (!text) return 0;
    return static_cast<Answer>(kit::SENDMESSAGETEXT(window, message, wordParam, text));
}

native::Answer KitNativePlatform::windowLong(Int window, Int index) {
    bool isControl = false;
    QWidget* w = kit::widgetByHandle(window, &isControl);
    // A kit handle whose widget is not found still passes: its style is then 0, or 0x40000000 if
    // the lookup marked it a control, and stored values still read back.
    if (!w && !kit::isKitHandle(window)) return 0;
    // A visible control answers 0x40000000 | 0x10000000 = 0x50000000, and a visible minimised
    // top-level window 0x30000000; a control never gets the minimised flag.
    if (index == kStyleIndex) {
        Answer style = isControl ? kStyleChild : 0;
        if (w && w->isVisible()) style |= kStyleVisible;
        if (w && !isControl && w->isMinimized()) style |= kStyleMinimized;
        return style;
    }
    auto it = windowValues_.find({window, index});
    return it == windowValues_.end() ? 0 : static_cast<Answer>(it->second);
}

native::Answer KitNativePlatform::setWindowLong(Int window, Int index, Int value) {
    // The style is computed, not stored, so writing it is refused with 0, as is any handle the kit
    // did not issue.
    if (!kit::isKitHandle(window) || index == kStyleIndex) return 0;
    // operator[] creates a missing slot at 0, so the first write to a window and index returns 0
    // as the previous value.
    Int& slot = windowValues_[{window, index}];
    const Int before = slot;
    slot = value;
    return static_cast<Answer>(before);
}

native::Answer KitNativePlatform::createPen(Int style, Int width, Int colour) {
    // Styles 0 to 5: solid, dash, dot, dash-dot, dash-dot-dot, none.
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    // A style outside 0 to 5 or a negative width fails with 0 before the table is indexed; width 0
    // is accepted and Qt draws it as a one-pixel cosmetic pen.
    if (style < 0 || style > 5 || width < 0) return 0;
    QPen pen(fromColourRef(colour));
    pen.setStyle(styles[style]);
    pen.setWidth(width);
    const Int h = newHandle();
    pens_[h] = pen;
    return static_cast<Answer>(h);
}

// The pointer stays valid until endPaint erases that entry, since std::map does not move its
// elements.
KitNativePlatform::DeviceContext* KitNativePlatform::dc(Int handle) {
    auto it = dcs_.find(handle);
    return it == dcs_.end() ? nullptr : &it->second;
}

void KitNativePlatform::moveTo(Int handle, Int x, Int y) {
    if (DeviceContext* d = dc(handle)) d->position = QPoint(x, y);
}

void KitNativePlatform::lineTo(Int handle, Int x, Int y) {
    DeviceContext* d = dc(handle);
    if (!d) return;
    // The position moves even when nothing is drawn, so the next lineTo starts from here either
    // way.
    if (!d->surface.isNull()) {
        QPainter p(&d->surface);
        p.setPen(d->pen);
        p.drawLine(d->position, QPoint(x, y));
    }
    d->position = QPoint(x, y);
}

native::Answer KitNativePlatform::drawIcon(Int handle, Int x, Int y, Int icon) {
    DeviceContext* d = dc(handle);
    auto it = pictures_.find(icon);
    // It fails only for an unknown context or picture; any handle from loadBitmap passes, and with
    // a null surface it still answers 1.
    if (!d || it == pictures_.end()) return 0;
    if (!d->surface.isNull()) {
        QPainter p(&d->surface);
        p.drawPixmap(x, y, it->second);
    }
    return 1;
}

void KitNativePlatform::invertRect(Int handle, const native::Rect& r) {
    DeviceContext* d = dc(handle);
    // An empty or reversed rectangle does nothing.
    if (!d || d->surface.isNull() || r.right <= r.left || r.bottom <= r.top) return;
    QPainter p(&d->surface);
    // XOR with white flips every colour bit, so inverting the same rectangle twice restores it.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Right and bottom are exclusive: left 0, right 10 fills pixels 0 to 9.
    p.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), Qt::white);
}

native::Answer KitNativePlatform::textColor(Int handle) {
    // Any known context answers the application palette's text colour, not one of its own.
    return dc(handle) ? toColourRef(QApplication::palette().color(QPalette::WindowText)) : 0;
}

native::Answer KitNativePlatform::backgroundColor(Int handle) {
    return dc(handle) ? toColourRef(QApplication::palette().color(QPalette::Window)) : 0;
}

native::Answer KitNativePlatform::beginPaint(Int window, native::PaintRecord& record) {
    QWidget* w = kit::widgetByHandle(window);
    if (!w) return 0;
    DeviceContext d;
    d.window = window;
    // expandedTo keeps the image at least 1 by 1, so a widget of zero size still gets a surface
    // that can be painted.
    d.surface = QImage(w->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    d.surface.fill(QApplication::palette().color(QPalette::Window));
    const Int h = newHandle();
    dcs_[h] = d;
    // The record is zeroed, then the magic value, the context handle and the window go at offsets
    // 0, 4 and 8, where endPaint reads them back.
    record.fill(0);
    putInt(record, 0, kPaintMagic);
    putInt(record, 4, static_cast<Answer>(h));
    putInt(record, 8, static_cast<Answer>(window));
    return static_cast<Answer>(h);
}

native::Answer KitNativePlatform::endPaint(Int window, const native::PaintRecord* record) {
    // A null record, or one without the magic value at offset 0, answers 0 and leaves every
    // context in place.
    if (!record || getInt(*record, 0) != kPaintMagic) return 0;
    const Int h = static_cast<Int>(getInt(*record, 4));
    DeviceContext* d = dc(h);
    // The context must exist and belong to this window, and the record must name the same window;
    // a second endPaint with the same record fails because the handle is gone.
    if (!d || d->window != window || static_cast<Int>(getInt(*record, 8)) != window) return 0;
    dcs_.erase(h);
    return 1;
}

native::Answer KitNativePlatform::loadSystemCursor(native::SystemCursor which) {
    const Qt::CursorShape shape =
        which == native::SystemCursor::SizeLeftRight ? Qt::SizeHorCursor : Qt::SizeAllCursor;
    // A shape loaded before returns its first handle, so repeated loads do not grow the map.
    for (const auto& [h, s] : cursors_)
        if (s == shape) return static_cast<Answer>(h);
    const Int h = newHandle();
    cursors_[h] = shape;
    return static_cast<Answer>(h);
}

native::Answer KitNativePlatform::setCursor(Int cursor) {
    const Int before = currentCursor_;
    auto it = cursors_.find(cursor);
    if (it == cursors_.end()) {
        // Handle 0 (or an unknown one) takes the pointer back to the widgets' own.
        if (currentCursor_ != 0 && qApp) QApplication::restoreOverrideCursor();
        currentCursor_ = 0;
        return static_cast<Answer>(before);
    }
    // Qt keeps a stack of override cursors; this pushes one entry only from none and afterwards
    // replaces it, so a single restore takes it off again.
    if (qApp) {
        if (currentCursor_ != 0)
            QApplication::changeOverrideCursor(QCursor(it->second));
        else
            QApplication::setOverrideCursor(QCursor(it->second));
    }
    currentCursor_ = cursor;
    return static_cast<Answer>(before);
}

native::Answer KitNativePlatform::setCapture(Int window) {
    QWidget* w = kit::widgetByHandle(window);
    if (!w) return 0;
    const Int before = capture_;
    // An earlier grab is released first, so one widget at a time holds the mouse.
    if (QWidget* old = kit::widgetByHandle(capture_)) old->releaseMouse();
    w->grabMouse();
    capture_ = window;
    return static_cast<Answer>(before);
}

native::Answer KitNativePlatform::releaseCapture() {
    if (QWidget* w = kit::widgetByHandle(capture_)) w->releaseMouse();
    // Answers 1 even when nothing was captured.
    capture_ = 0;
    return 1;
}

// Always fails, and the minimum and maximum stay as the caller passed them.
native::Answer KitNativePlatform::scrollRange(Int, Int, Int&, Int&) {
    return 0;
}

native::Answer KitNativePlatform::classInfo(Int, const char*, native::ClassRecord&) {
    return 0;
}

native::Answer KitNativePlatform::clientRect(Int window, native::Rect& rect) {
    QWidget* w = kit::widgetByHandle(window);
    if (!w) return 0;
    // The whole widget from origin 0,0, with no frame taken off.
    rect = native::Rect{0, 0, w->width(), w->height()};
    return 1;
}

native::Answer KitNativePlatform::isMinimized(Int window) {
    QWidget* w = kit::widgetByHandle(window);
    // Only a top-level window can answer 1; a control answers 0.
    return w && w->isWindow() && w->isMinimized() ? 1 : 0;
}

native::Answer KitNativePlatform::moduleInstance() {
    return kModuleInstance;
}

native::Answer KitNativePlatform::loadBitmap(Int instance, const char* name, unsigned flags) {
    // A null or empty name fails before any lookup.
    if (!name || !*name) return 0;
    const kit::SystemColours colours = kit::systemColours();
    QImage image;
    // With the file flag the name is looked up as a path; otherwise among the embedded .bmp
    // resources, and only for this module's instance. Any other instance, a missing file or a
    // failed read leaves the image null and answers 0.
    if (flags & native::kLoadFromFile) {
        const QString path = kit::resolvePath(name);
        if (!path.isEmpty()) image = kit::loadMappedBitmapFile(path, colours);
    } else if (static_cast<Answer>(instance) == kModuleInstance) {
        const QString res = kit::findEmbedded(name, {"bmp"});
        if (!res.isEmpty()) {
            QFile f(res);
            if (f.open(QIODevice::ReadOnly)) image = kit::loadMappedBitmap(f.readAll(), colours);
        }
    }
    if (image.isNull()) return 0;
    const Int h = newHandle();
    pictures_[h] = QPixmap::fromImage(image);
    return static_cast<Answer>(h);
}

native::Answer KitNativePlatform::screenMetric(native::ScreenMetric which) {
    // Without an application or primary screen answers 0; any metric other than Width answers the
    // height.
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return 0;
    const QRect g = s->geometry();
    return static_cast<Answer>(which == native::ScreenMetric::Width ? g.width() : g.height());
}

native::Answer KitNativePlatform::moveFile(const char* from, const char* to) {
    if (!from || !to) return 0;
    const QString source = kit::resolvePath(from, paths::Want::Any);
    // Both names are resolved first: a missing source, or a target that already resolves to
    // something, answers 0. The target is then passed to rename through paths::withSlashes, not
    // resolved.
    if (source.isEmpty() || !kit::resolvePath(to, paths::Want::Any).isEmpty())
        return 0;  // never overwrites
    const std::string target = paths::withSlashes(to);
    return std::rename(QFile::encodeName(source).constData(), target.c_str()) == 0 ? 1 : 0;
}

native::Answer KitNativePlatform::codePage() {
    // A fixed value, whatever the system's own setting.
    return 1252;
}

}  // namespace velmora::player
