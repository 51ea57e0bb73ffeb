// The platform services behind the native wrapper functions.
//
// Each method stands for one call of the platform's window, graphics or file services. The
// wrappers (wrappers.h) turn their argument values into the plain integers and byte pointers
// taken here and turn the answers back into values; an implementation only does the call.
//
// Conventions shared by every method:
// - Handles (windows, device contexts, pens, icons, cursors, bitmaps, module instances) are
//   32-bit numbers; 0 is "no handle". A handle that names nothing must not crash: the call
//   fails and answers 0 (or false).
// - Answers are the platform's raw 32 bits (`Answer`); the wrappers read them as signed numbers
//   (a colour or handle with the top bit set comes back negative) or, for logical results, as
//   "non-zero is true".
// - Colours are 0x00BBGGRR: red in the low byte, then green, then blue.
// - Text parameters are zero-terminated byte strings or null. Names of files are relative to the
//   current folder, use "/" as the folder separator and match without regard to letter case.
// - Nothing here raises an error or shows a message; a failing call shows only in its answer.
//
// The program implements this interface over the window kit (kit/); tests use a fake.
#pragma once

#include <array>
#include <cstdint>

namespace velmora::native {

using Int = std::int32_t;      // an integer argument: handle, index, coordinate, colour, flags
using Answer = std::uint32_t;  // a platform call's 32-bit answer

// Rectangle: left, top, right, bottom.
struct Rect {
    Int left = 0;
    Int top = 0;
    Int right = 0;
    Int bottom = 0;
};

// The platform's paint record, filled by beginPaint and handed back to endPaint unchanged.
// Its layout belongs to the implementation; the wrappers carry it as 64 opaque bytes.
using PaintRecord = std::array<std::uint8_t, 64>;

// The platform's window class record, as 40 opaque bytes.
using ClassRecord = std::array<std::uint8_t, 40>;

// The system pointers the wrappers can show.
enum class SystemCursor {
    SizeLeftRight,  // the left-right resize pointer
    SizeAll,        // the four-way move pointer
};

// How loadBitmap finds and converts its picture (flags, combine with |).
enum LoadFlags : unsigned {
    // Read the named file instead of the program's bitmap resource of that name.
    kLoadFromFile = 1u << 0,
    // For bitmaps with a colour table: the greys (128,128,128), (192,192,192) and (223,223,223)
    // show in the system's 3-D shadow, face and light colours.
    kLoadMap3DColors = 1u << 1,
};

enum class ScreenMetric { Width, Height };

class NativePlatform {
  public:
    virtual ~NativePlatform() = default;

    // Message queue of the program's thread.
    // Takes one pending message of any window of the thread, translates and dispatches it, and
    // answers true; answers false at once when none is pending (it never waits). A quit request
    // taken here is dispatched like any other message. An implementation over an event loop may
    // handle everything pending in one call and then answer false.
    virtual bool dispatchPendingMessage() = 0;

    // Sends `message` to `window` and waits until the window has handled it; the window reads
    // `text` (which may be null) during the call. Handle 0, or a window that does not exist, gets
    // nothing and the answer is 0.
    // The program relies on one message: kTooltipSetTitle (wrappers.h) sent to a window's tooltip
    // control with word parameter 1 and a title: from then on every tooltip of that window shows
    // the title in bold, with the information icon, above its own text.
    virtual Answer sendMessage(Int window, Int message, Int wordParam, const char* text) = 0;

    // A window's 32-bit value at `index`; 0 for an unknown window or index. Index -16 is the
    // style: bit 0x40000000 marks a child window, bit 0x20 an edit field that hides its text.
    virtual Answer windowLong(Int window, Int index) = 0;
    // Sets the value at `index`; answers the previous value (0 on failure).
    virtual Answer setWindowLong(Int window, Int index, Int value) = 0;

    // Drawing on a device context.
    virtual Answer createPen(Int style, Int width, Int colour) = 0;  // the pen, 0 on failure
    virtual void moveTo(Int dc, Int x, Int y) = 0;
    virtual void lineTo(Int dc, Int x, Int y) = 0;
    virtual Answer drawIcon(Int dc, Int x, Int y, Int icon) = 0;  // non-zero on success
    virtual void invertRect(Int dc, const Rect& rect) = 0;
    virtual Answer textColor(Int dc) = 0;        // colour, 0x00BBGGRR
    virtual Answer backgroundColor(Int dc) = 0;  // colour, 0x00BBGGRR

    // Painting a window: beginPaint fills `record` and answers the device context to paint on
    // (0 on failure); endPaint takes the record back (null when the caller has none) and answers
    // non-zero on success.
    virtual Answer beginPaint(Int window, PaintRecord& record) = 0;
    virtual Answer endPaint(Int window, const PaintRecord* record) = 0;

    // The pointer and the mouse capture.
    virtual Answer loadSystemCursor(SystemCursor which) = 0;  // the pointer's handle
    virtual Answer setCursor(Int cursor) = 0;                 // the previous pointer's handle
    virtual Answer setCapture(Int window) = 0;  // the previous capturing window, 0 if none
    virtual Answer releaseCapture() = 0;        // non-zero on success

    // Window state.
    // Fills `minimum` and `maximum` of scroll bar `bar`; non-zero on success (untouched otherwise).
    virtual Answer scrollRange(Int window, Int bar, Int& minimum, Int& maximum) = 0;
    // Fills `record` for the class `className` (never null) of module `instance`; non-zero on
    // success.
    virtual Answer classInfo(Int instance, const char* className, ClassRecord& record) = 0;
    // Fills `rect` with the window's inner area (left and top 0); non-zero on success.
    virtual Answer clientRect(Int window, Rect& rect) = 0;
    virtual Answer isMinimized(Int window) = 0;  // non-zero when the window is minimised

    // Pictures. The program's own module instance, for its embedded resources.
    virtual Answer moduleInstance() = 0;
    // Loads the bitmap `name` (never null) at its own size: with kLoadFromFile from the file of
    // that name, otherwise from the program's embedded pictures of `instance` under that name
    // (matched without regard to case). Answers the bitmap's handle, 0 when there is none.
    virtual Answer loadBitmap(Int instance, const char* name, unsigned flags) = 0;

    // The primary screen's full size in pixels.
    virtual Answer screenMetric(ScreenMetric which) = 0;

    // Moves or renames a file (names never null); non-zero on success.
    virtual Answer moveFile(const char* from, const char* to) = 0;

    // The identifier of the system's single-byte code page (1252 for Western European).
    virtual Answer codePage() = 0;
};

}  // namespace velmora::native
