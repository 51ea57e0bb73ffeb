/*
 * Adapts the runtime's calls to the platform layer. Each wrapper reads its arguments by position
 * with intArg and textArg, makes one or two calls on the NativePlatform it is given, and turns the
 * answer into a runtime value with numberResult, logicalResult, a list or a text built here.
 * Records the platform fills come back as text holding their raw bytes. BEGINPAINT stores such a
 * text into an argument, ENDPAINT reads it back, and GETCLASSINFO returns one. nativeBlock pairs
 * each wrapper with its name in a static table, and findNative searches that table.
 */
#include "native/wrappers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "runtime/text.h"

namespace velmora::native {

namespace {

template <std::size_t N>
rt::Value recordText(const std::array<std::uint8_t, N>& record) {
    // All N bytes are copied, zero bytes included, because the length is passed explicitly, so the
    // text's length always equals the record's size.
    return rt::Value(std::string(reinterpret_cast<const char*>(record.data()), N));
}

rt::Value rectList(const Rect& r) {
    // Lists the sides in the order left, top, right, bottom, the same order INVERTRECT reads, so a
    // list from GETCLIENTRECT can be handed straight to it.
    return rt::Value::list({rt::Value::integer(r.left), rt::Value::integer(r.top),
                            rt::Value::integer(r.right), rt::Value::integer(r.bottom)});
}

rt::Value showCursor(NativePlatform& platform, SystemCursor which) {
    // The shared system pointer is loaded and made current; the number returned is whatever
    // setCursor answers.
    const Answer cursor = platform.loadSystemCursor(which);
    return numberResult(platform.setCursor(static_cast<Int>(cursor)));
}

}  // namespace

// The receiving window's handling runs inside the call and may be the program's own code, which
// can assign to the variable passed as the text; the window therefore reads a copy that lives
// until the call returns.
rt::Value SENDMESSAGESTRING(NativePlatform& platform, const Args& args) {
    const char* text = textArg(args, 3);
    // When textArg gives null, the window receives a null pointer rather than an empty string.
    const std::string copy = text ? args[3].value().text() : std::string();
    return numberResult(platform.sendMessage(intArg(args, 0), intArg(args, 1), intArg(args, 2),
                                             text ? copy.c_str() : nullptr));
}

rt::Value GETWINDOWLONG(NativePlatform& platform, const Args& args) {
    return numberResult(platform.windowLong(intArg(args, 0), intArg(args, 1)));
}

rt::Value HANDLEPENDINGMESSAGES(NativePlatform& platform, const Args&) {
    // Dispatches one queued message per platform call and stops at the first call that reports
    // none was pending.
    while (platform.dispatchPendingMessage()) {
    }
    return rt::Value();
}

rt::Value JOINHALVES(NativePlatform&, const Args& args) {
    // Each half is cut to 16 bits before the shift so neither can spill into the other: low
    // 0x12345 and high 2 give 0x2345 | 0x20000 = 0x22345, and low -1 becomes 0xFFFF.
    const auto low = static_cast<std::uint32_t>(intArg(args, 0)) & 0xFFFFu;
    const auto high = static_cast<std::uint32_t>(intArg(args, 1)) & 0xFFFFu;
    return numberResult(low | (high << 16));
}

rt::Value HASCOMMONBITS(NativePlatform&, const Args& args) {
    // Any shared set bit makes it true: 6 and 3 share bit 1, so true; 4 and 3 share none, so
    // false.
    return rt::Value((intArg(args, 0) & intArg(args, 1)) != 0);
}

rt::Value JOINFLAGS(NativePlatform&, const Args& args) {
    Answer flags = 0;
    // With no arguments the loop never runs and 0 is returned; repeats change nothing, so 1, 1, 4
    // give 5.
    for (std::size_t i = 0; i < args.size(); ++i)
        flags |= static_cast<Answer>(intArg(args, i));
    return numberResult(flags);
}

rt::Value CREATEPEN(NativePlatform& platform, const Args& args) {
    return numberResult(platform.createPen(intArg(args, 0), intArg(args, 1), intArg(args, 2)));
}

rt::Value MOVETO(NativePlatform& platform, const Args& args) {
    // The platform's answer is not used, so the program always gets nil.
    platform.moveTo(intArg(args, 0), intArg(args, 1), intArg(args, 2));
    return rt::Value();
}

rt::Value LINETO(NativePlatform& platform, const Args& args) {
    platform.lineTo(intArg(args, 0), intArg(args, 1), intArg(args, 2));
    return rt::Value();
}

rt::Value DRAWICON(NativePlatform& platform, const Args& args) {
    return logicalResult(
        platform.drawIcon(intArg(args, 0), intArg(args, 1), intArg(args, 2), intArg(args, 3)));
}

rt::Value SHOWSIZEWECURSOR(NativePlatform& platform, const Args&) {
    return showCursor(platform, SystemCursor::SizeLeftRight);
}

rt::Value SHOWSIZEALLCURSOR(NativePlatform& platform, const Args&) {
    return showCursor(platform, SystemCursor::SizeAll);
}

rt::Value RELEASECAPTURE(NativePlatform& platform, const Args&) {
    return logicalResult(platform.releaseCapture());
}

rt::Value INVERTRECT(NativePlatform& platform, const Args& args) {
    // A missing second argument, or one that is no list, returns nil without calling the platform.
    if (args.size() < 2 || !args[1].value().isList()) return rt::Value();
    const auto& items = args[1].value().list();
    // Only a list of exactly four elements reaches the platform; three or five elements leave the
    // screen untouched.
    if (!items || items->size() != 4) return rt::Value();
    const auto& e = *items;
    platform.invertRect(intArg(args, 0), Rect{toInt(e[0]), toInt(e[1]), toInt(e[2]), toInt(e[3])});
    return rt::Value();
}

rt::Value BEGINPAINT(NativePlatform& platform, const Args& args) {
    // The record starts zeroed, so any byte the platform leaves unwritten reaches the program as
    // zero.
    PaintRecord record{};
    const Answer dc = platform.beginPaint(intArg(args, 0), record);
    // The record is stored whenever a second argument exists, and the device context is returned
    // even when it is 0.
    if (args.size() >= 2) args[1].store(recordText(record));
    return numberResult(dc);
}

// The record normally is the 64-byte text that BEGINPAINT stored. Any other text is cut or
// padded with zero bytes to 64, so the platform never reads past the value's bytes; an argument
// that is no text hands the platform no record at all.
rt::Value ENDPAINT(NativePlatform& platform, const Args& args) {
    const Int window = intArg(args, 0);
    if (args.size() < 2 || !args[1].value().isText()) {
        return logicalResult(platform.endPaint(window, nullptr));
    }
    const std::string& text = args[1].value().text();
    PaintRecord record{};
    // A 10-byte text fills the first 10 bytes and leaves 54 zeros; a 100-byte text loses its last
    // 36.
    std::memcpy(record.data(), text.data(), std::min(text.size(), record.size()));
    return logicalResult(platform.endPaint(window, &record));
}

rt::Value GETSCROLLRANGE(NativePlatform& platform, const Args& args) {
    Int minimum = 0;
    Int maximum = 0;
    const Answer ok = platform.scrollRange(intArg(args, 0), intArg(args, 1), minimum, maximum);
    // The platform is asked even when the arguments cannot take the answer. Both bounds are then
    // stored together, or neither is, so the caller never sees one bound updated without the
    // other.
    const bool storable = args.size() >= 4 && args[2].byReference() && args[3].byReference();
    if (ok == 0 || !storable) return rt::Value(false);
    args[2].store(rt::Value::integer(minimum));
    args[3].store(rt::Value::integer(maximum));
    return rt::Value(true);
}

rt::Value GETCLASSINFO(NativePlatform& platform, const Args& args) {
    const char* name = textArg(args, 1);
    if (!name) return rt::Value();  // no class has no name
    ClassRecord record{};
    // A zero answer from classInfo means failure and gives nil; otherwise the filled record is
    // returned as raw bytes.
    if (platform.classInfo(intArg(args, 0), name, record) == 0) return rt::Value();
    return recordText(record);
}

rt::Value GETCLIENTRECT(NativePlatform& platform, const Args& args) {
    Rect rect;
    // A failed query resets every side to 0, so the list never carries values the platform wrote
    // only partly.
    if (platform.clientRect(intArg(args, 0), rect) == 0) rect = Rect{};
    return rectList(rect);
}

rt::Value ISICONIC(NativePlatform& platform, const Args& args) {
    return logicalResult(platform.isMinimized(intArg(args, 0)));
}

rt::Value SETCAPTURE(NativePlatform& platform, const Args& args) {
    return numberResult(platform.setCapture(intArg(args, 0)));
}

rt::Value SETWINDOWLONG(NativePlatform& platform, const Args& args) {
    return numberResult(platform.setWindowLong(intArg(args, 0), intArg(args, 1), intArg(args, 2)));
}

rt::Value GETTEXTCOLOR(NativePlatform& platform, const Args& args) {
    return numberResult(platform.textColor(intArg(args, 0)));
}

rt::Value GETBKCOLOR(NativePlatform& platform, const Args& args) {
    return numberResult(platform.backgroundColor(intArg(args, 0)));
}

// The file of that name first, then the program's bitmap resource of that name; both with the
// 3-D colour mapping.
rt::Value LOADBITMAP(NativePlatform& platform, const Args& args) {
    const char* name = textArg(args, 0);
    // Without a text name, 0 is returned and the platform is not asked.
    if (!name) return numberResult(0);
    const Int instance = static_cast<Int>(platform.moduleInstance());
    Answer bitmap = platform.loadBitmap(instance, name, kLoadFromFile | kLoadMap3DColors);
    // The second attempt, using the same module instance, runs only when the first answered 0, and
    // its own 0 is returned as it is.
    if (bitmap == 0) bitmap = platform.loadBitmap(instance, name, kLoadMap3DColors);
    return numberResult(bitmap);
}

rt::Value GETSCREENSIZE(NativePlatform& platform, const Args& args) {
    // Only 0 and 1 select a metric; any other value, a negative one included, gives 0 without a
    // platform call.
    switch (intArg(args, 0)) {
        case 0:
            return numberResult(platform.screenMetric(ScreenMetric::Width));
        case 1:
            return numberResult(platform.screenMetric(ScreenMetric::Height));
        default:
            return numberResult(0);
    }
}

rt::Value MOVEFILE(NativePlatform& platform, const Args& args) {
    const char* from = textArg(args, 0);
    const char* to = textArg(args, 1);
    // Both names must be text; if either is not, the result is false and the platform is not
    // asked.
    if (!from || !to) return rt::Value(false);
    return logicalResult(platform.moveFile(from, to));
}

rt::Value GETACP(NativePlatform& platform, const Args&) {
    return numberResult(platform.codePage());
}

std::span<const NativeEntry> nativeBlock() {
    // Being static constexpr, the table outlives every call, so the span returned stays valid for
    // the whole run.
    static constexpr NativeEntry kBlock[] = {
        {"SENDMESSAGESTRING", SENDMESSAGESTRING},
        {"GETWINDOWLONG", GETWINDOWLONG},
        {"HANDLEPENDINGMESSAGES", HANDLEPENDINGMESSAGES},
        {"JOINHALVES", JOINHALVES},
        {"HASCOMMONBITS", HASCOMMONBITS},
        {"JOINFLAGS", JOINFLAGS},
        {"CREATEPEN", CREATEPEN},
        {"MOVETO", MOVETO},
        {"LINETO", LINETO},
        {"DRAWICON", DRAWICON},
        {"SHOWSIZEWECURSOR", SHOWSIZEWECURSOR},
        {"SHOWSIZEALLCURSOR", SHOWSIZEALLCURSOR},
        {"RELEASECAPTURE", RELEASECAPTURE},
        {"INVERTRECT", INVERTRECT},
        {"BEGINPAINT", BEGINPAINT},
        {"ENDPAINT", ENDPAINT},
        {"GETSCROLLRANGE", GETSCROLLRANGE},
        {"GETCLASSINFO", GETCLASSINFO},
        {"GETCLIENTRECT", GETCLIENTRECT},
        {"ISICONIC", ISICONIC},
        {"SETCAPTURE", SETCAPTURE},
        {"SETWINDOWLONG", SETWINDOWLONG},
        {"GETTEXTCOLOR", GETTEXTCOLOR},
        {"GETBKCOLOR", GETBKCOLOR},
        {"LOADBITMAP", LOADBITMAP},
        {"GETSCREENSIZE", GETSCREENSIZE},
        {"MOVEFILE", MOVEFILE},
        {"GETACP", GETACP},
    };
    return kBlock;
}

NativeFn findNative(std::string_view name) {
    // A linear search with rt::equalsNoCase, so "sendmessagestring" finds SENDMESSAGESTRING. The
    // first match wins, and an unknown name gives nullptr, which a caller must test before
    // calling.
    for (const NativeEntry& e : nativeBlock())
        if (rt::equalsNoCase(e.name, name)) return e.fn;
    return nullptr;
}

}  // namespace velmora::native
