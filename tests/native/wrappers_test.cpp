// The native wrappers against a recording platform: how arguments are read, what reaches the
// platform, and how its answers come back.
#include "native/wrappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/native/fake_platform.h"

namespace velmora::native {
namespace {

using testing::FakePlatform;

// Passes 0 as the last argument to rt::Value::number when d is whole and 2 when it has a fraction,
// so 3.9 and 3 are built differently.
Arg num(double d) {
    return Arg(rt::Value::number(d, 10, d == std::trunc(d) ? 0 : 2));
}
Arg text(const char* s) {
    return Arg(rt::Value(s));
}
// A default-constructed Arg, which the table uses as the nil argument.
Arg nil() {
    return Arg();
}

// A value as a short text, so results compare and print alike.
std::string describe(const rt::Value& v) {
    if (v.isNil()) return "nil";
    if (v.isLogical()) return v.logical() ? "true" : "false";
    if (v.isNumber()) {
        const double d = v.number().value;
        // Whole numbers print without a fraction; others go through std::to_string with six digits
        // after the point, so 5.7 shows as "5.700000".
        return d == std::trunc(d) ? std::to_string(static_cast<long long>(d)) : std::to_string(d);
    }
    if (v.isText()) {
        const std::string& s = v.text();
        // A text containing a zero byte is described only by its size. Binary records such as
        // class info therefore compare as, for example, "text of 40 bytes".
        const bool printable = s.find('\0') == std::string::npos;
        return printable ? "\"" + s + "\"" : "text of " + std::to_string(s.size()) + " bytes";
    }
    if (v.isList()) {
        std::string s = "{";
        for (const rt::Value& e : *v.list())
            s += (s.size() > 1 ? ", " : "") + describe(e);
        return s + "}";
    }
    return "other";
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += (s.empty() ? "" : "; ") + l;
    return s;
}

// One table row: the wrapper is looked up by name through findNative and called with args; result
// and platformCalls are compared as strings.
struct Case {
    const char* what;
    const char* wrapper;
    std::vector<Arg> args;
    std::string result;         // describe() of the expected result
    std::string platformCalls;  // the calls the platform saw, joined with "; "
};

// The argument and result rules, one row per edge case.
TEST(NativeWrappers, ArgumentAndResultRules) {
    // Feeds the row that expects a NaN integer argument to reach the platform as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"3.9 is passed as 3",
         "SENDMESSAGESTRING",
         {num(3.9), num(1056), num(1), text("Attention")},
         "1",
         "sendMessage(3, 1056, 1, \"Attention\")"},
        {"-3.9 is passed as -3",
         "GETWINDOWLONG",
         {num(-3.9), num(-16)},
         "0",
         "windowLong(-3, -16)"},
        {"missing arguments are 0 and no text",
         "SENDMESSAGESTRING",
         {num(7)},
         "0",
         "sendMessage(7, 0, 0, null)"},
        {"a number as the text sends null",
         "SENDMESSAGESTRING",
         {num(3), num(1056), num(1), num(65)},
         "1",
         "sendMessage(3, 1056, 1, null)"},
        {"nil as the text sends null",
         "SENDMESSAGESTRING",
         {num(3), num(1056), num(1), nil()},
         "1",
         "sendMessage(3, 1056, 1, null)"},
        {"an answer with all 32 bits set is -1",
         "SENDMESSAGESTRING",
         {num(9), num(1056), num(1), text("Attention")},
         "-1",
         "sendMessage(9, 1056, 1, \"Attention\")"},
        {"handle 0 reaches no window",
         "SENDMESSAGESTRING",
         {num(0), num(1056), num(1), text("Attention")},
         "0",
         "sendMessage(0, 1056, 1, \"Attention\")"},
        {"GETWINDOWLONG with handle 0",
         "GETWINDOWLONG",
         {num(0), num(-16)},
         "0",
         "windowLong(0, -16)"},
        {"a style with the top bit set comes back negative",
         "GETWINDOWLONG",
         {num(5), num(-16)},
         "-1879048192",
         "windowLong(5, -16)"},
        {"text, logical and nil integers are 0",
         "CREATEPEN",
         {text("12"), Arg(rt::Value(true)), nil()},
         "-16",
         "createPen(0, 0, 0)"},
        {"a date integer is 0",
         "CREATEPEN",
         {Arg(rt::Value(rt::Date{2451545})), num(1), num(2)},
         "-16",
         "createPen(0, 1, 2)"},
        {"a list integer is 0",
         "CREATEPEN",
         {Arg(rt::Value::list({rt::Value::integer(4)}))},
         "-16",
         "createPen(0, 0, 0)"},
        {"only the low 32 bits of a number count",
         "CREATEPEN",
         {num(4294967297.0), num(2147483648.0), num(-4294967296.0)},
         "-16",
         "createPen(1, -2147483648, 0)"},
        {"a number outside the 64-bit range or NaN is 0",
         "CREATEPEN",
         {num(1e30), num(-1e30), Arg(rt::Value::number(nan, 10, 2))},
         "-16",
         "createPen(0, 0, 0)"},
        {"halves 1 and 32768", "JOINHALVES", {num(1), num(32768)}, "-2147483647", ""},
        {"halves 65537 and 0", "JOINHALVES", {num(65537), num(0)}, "1", ""},
        {"halves -1 and -1", "JOINHALVES", {num(-1), num(-1)}, "-1", ""},
        {"flags 1, 2 and 4.7", "JOINFLAGS", {num(1), num(2), num(4.7)}, "7", ""},
        {"no flags", "JOINFLAGS", {}, "0", ""},
        {"6 and 3 have common bits", "HASCOMMONBITS", {num(6), num(3)}, "true", ""},
        {"4 and 3 have none", "HASCOMMONBITS", {num(4), num(3)}, "false", ""},
        {"a scroll range read by value",
         "GETSCROLLRANGE",
         {num(5), num(1), num(0), num(0)},
         "false",
         "scrollRange(5, 1)"},
        {"a bitmap that is neither file nor resource",
         "LOADBITMAP",
         {text("Bmp/None.bmp")},
         "0",
         "moduleInstance(); loadBitmap(4194304, \"Bmp/None.bmp\", file+3d); "
         "loadBitmap(4194304, \"Bmp/None.bmp\", resource+3d)"},
        {"a bitmap file",
         "LOADBITMAP",
         {text("Bmp/Play.bmp")},
         "177",
         "moduleInstance(); loadBitmap(4194304, \"Bmp/Play.bmp\", file+3d)"},
        {"a bitmap resource when there is no such file",
         "LOADBITMAP",
         {text("TOOLBAR")},
         "178",
         "moduleInstance(); loadBitmap(4194304, \"TOOLBAR\", file+3d); "
         "loadBitmap(4194304, \"TOOLBAR\", resource+3d)"},
        {"a bitmap without a name", "LOADBITMAP", {num(3)}, "0", ""},
        {"screen width", "GETSCREENSIZE", {num(0)}, "1920", "screenMetric(Width)"},
        {"screen height", "GETSCREENSIZE", {num(1.5)}, "1080", "screenMetric(Height)"},
        {"another screen metric", "GETSCREENSIZE", {num(2)}, "0", ""},
        {"the left-right pointer",
         "SHOWSIZEWECURSOR",
         {},
         "-16",
         "loadSystemCursor(SizeLeftRight); setCursor(8193)"},
        {"the four-way pointer",
         "SHOWSIZEALLCURSOR",
         {},
         "-16",
         "loadSystemCursor(SizeAll); setCursor(8194)"},
        {"moving to a point yields nil",
         "MOVETO",
         {num(11), num(2.2), num(-3)},
         "nil",
         "moveTo(11, 2, -3)"},
        {"drawing a line yields nil", "LINETO", {num(11), num(40)}, "nil", "lineTo(11, 40, 0)"},
        {"a logical result is true for any non-zero answer",
         "DRAWICON",
         {num(11), num(1), num(2), num(77)},
         "true",
         "drawIcon(11, 1, 2, 77)"},
        {"inverting four elements",
         "INVERTRECT",
         {num(11), Arg(rt::Value::list({rt::Value::integer(1), rt::Value::number(2.9, 10, 1),
                                        rt::Value("x"), rt::Value::integer(-4)}))},
         "nil",
         "invertRect(11, 1, 2, 0, -4)"},
        {"inverting three elements does nothing",
         "INVERTRECT",
         {num(11), Arg(rt::Value::list(
                       {rt::Value::integer(1), rt::Value::integer(2), rt::Value::integer(3)}))},
         "nil",
         ""},
        {"inverting five elements does nothing",
         "INVERTRECT",
         {num(11), Arg(rt::Value::list(std::vector<rt::Value>(5, rt::Value::integer(1))))},
         "nil",
         ""},
        {"inverting no list does nothing", "INVERTRECT", {num(11), num(4)}, "nil", ""},
        {"a missing class name fails without a call", "GETCLASSINFO", {num(0)}, "nil", ""},
        {"an unknown class",
         "GETCLASSINFO",
         {nil(), text("NoSuchClass")},
         "nil",
         "classInfo(0, \"NoSuchClass\")"},
        {"a known class",
         "GETCLASSINFO",
         {num(4194304), text("Button")},
         "text of 40 bytes",
         "classInfo(4194304, \"Button\")"},
        {"a client rectangle", "GETCLIENTRECT", {num(5)}, "{0, 0, 498, 149}", "clientRect(5)"},
        {"the client rectangle of no window",
         "GETCLIENTRECT",
         {num(6)},
         "{0, 0, 0, 0}",
         "clientRect(6)"},
        {"ending a paint without a record",
         "ENDPAINT",
         {num(5), num(1)},
         "false",
         "endPaint(5, null)"},
        {"moving a file",
         "MOVEFILE",
         {text("a.tmp"), text("b.dbf")},
         "true",
         "moveFile(\"a.tmp\", \"b.dbf\")"},
        {"moving a file without a new name", "MOVEFILE", {text("a.tmp")}, "false", ""},
        {"a colour with the top bit set", "GETTEXTCOLOR", {num(11)}, "-16", "textColor(11)"},
        {"the code page", "GETACP", {}, "1252", "codePage()"},
    };
    // Each row gets a fresh FakePlatform, so log holds only that row's calls and no state leaks
    // between rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform p;
        // Window 3 answers 1 and window 9 answers 0xFFFFFFFF, which the row expecting -1 relies
        // on; every other window answers 0.
        p.messageAnswers = {{3, 1}, {9, 0xFFFFFFFFu}};
        // 0x90000000 read as a signed 32-bit value is -1879048192, the result the top-bit
        // GETWINDOWLONG row expects.
        p.windowLongs = {{{5, -16}, 0x90000000u}};
        p.bitmapFiles = {"Bmp/Play.bmp"};
        p.bitmapResources = {"TOOLBAR"};
        p.classes = {"Button"};
        p.clientRects = {{5, Rect{0, 0, 498, 149}}};
        // 0xFFFFFFF0 read as a signed 32-bit value is -16, the result expected from CREATEPEN, the
        // cursor wrappers and GETTEXTCOLOR. DRAWICON and MOVEFILE show true because this answer is
        // non-zero.
        p.answer = 0xFFFFFFF0u;
        const NativeFn fn = findNative(c.wrapper);
        // ASSERT stops this row when the name is unknown, instead of calling through a null
        // function.
        ASSERT_NE(fn, nullptr) << c.wrapper;
        EXPECT_EQ(describe(fn(p, c.args)), c.result);
        EXPECT_EQ(join(p.log), c.platformCalls);
    }
}

// A reference argument is read like a value argument: 5.7 reaches the platform as handle 5.
TEST(NativeWrappers, IntegerArgumentsAreReadThroughReferences) {
    FakePlatform p;
    rt::Value handle = rt::Value::number(5.7, 10, 1);
    rt::Value index = rt::Value::integer(-16);
    p.windowLongs = {{{5, -16}, 0x40000000u}};
    // 0x40000000 is 1073741824, so this checks that both references were read, the handle as 5 and
    // the index as -16.
    EXPECT_EQ(describe(GETWINDOWLONG(p, {Arg::ref(handle), Arg::ref(index)})), "1073741824");
    EXPECT_EQ(describe(handle), "5.700000");  // reading never writes back
}

TEST(NativeWrappers, ScrollRangeIsStoredOnlyIntoTwoReferences) {
    FakePlatform p;
    p.scrollMin = 3;
    p.scrollMax = 250;
    rt::Value lo = rt::Value("untouched"), hi = rt::Value("untouched");

    // One by reference, one by value: nothing is stored.
    EXPECT_EQ(describe(GETSCROLLRANGE(p, {num(5), num(1), Arg::ref(lo), num(0)})), "false");
    EXPECT_EQ(describe(lo), "\"untouched\"");

    // The platform fails: nothing is stored.
    p.scrollOk = false;
    // With scrollOk false the platform answers 0, and both references must keep their text.
    EXPECT_EQ(describe(GETSCROLLRANGE(p, {num(5), num(1), Arg::ref(lo), Arg::ref(hi)})), "false");
    EXPECT_EQ(describe(lo), "\"untouched\"");
    EXPECT_EQ(describe(hi), "\"untouched\"");

    p.scrollOk = true;
    // Only with both references present and the platform succeeding are 3 and 250 written as
    // numbers in place of the texts.
    EXPECT_EQ(describe(GETSCROLLRANGE(p, {num(5), num(1), Arg::ref(lo), Arg::ref(hi)})), "true");
    EXPECT_EQ(describe(lo), "3");
    EXPECT_EQ(describe(hi), "250");
}

TEST(NativeWrappers, PaintRecordGoesBackToEndPaintUnchanged) {
    FakePlatform p;
    p.answer = 0x77;
    // Every fifth byte is zero and the rest are 200+i truncated to 8 bits, so the record has
    // interior zeros that a text round trip must keep.
    for (std::size_t i = 0; i < p.paint.size(); ++i)
        p.paint[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 200 + i);
    rt::Value record;
    // 0x77 is 119; BEGINPAINT returns the platform's answer and stores the record into the
    // reference.
    EXPECT_EQ(describe(BEGINPAINT(p, {num(5), Arg::ref(record)})), "119");
    ASSERT_TRUE(record.isText());
    ASSERT_EQ(record.text().size(), 64u);  // zero bytes included

    // The stored text is passed back by value, and endPaint must receive exactly the bytes
    // beginPaint produced.
    EXPECT_EQ(describe(ENDPAINT(p, {num(5), Arg(record)})), "true");
    ASSERT_EQ(p.endPaints.size(), 1u);
    EXPECT_EQ(p.endPaints[0], p.paint);

    // By value, the dc still comes back and nothing is stored.
    rt::Value untouched = rt::Value::integer(1);
    Arg byValue(untouched);
    // Even without a reference to store into, BEGINPAINT still calls the platform and returns its
    // answer.
    EXPECT_EQ(describe(BEGINPAINT(p, {num(5), byValue})), "119");
    EXPECT_EQ(describe(byValue.value()), "1");
}

TEST(NativeWrappers, EndPaintNeverReadsPastAShortText) {
    FakePlatform p;
    p.answer = 1;
    // A 3-byte text fills only the first three bytes; the expected record shows the rest of the
    // record stays zero.
    EXPECT_EQ(describe(ENDPAINT(p, {num(5), text("abc")})), "true");
    ASSERT_EQ(p.endPaints.size(), 1u);
    PaintRecord expected{};
    expected[0] = 'a', expected[1] = 'b', expected[2] = 'c';
    EXPECT_EQ(p.endPaints[0], expected);

    const std::string longer(100, 'z');
    // A 100-byte text is longer than the record, and the expected record shows only the first
    // record-size bytes are used, all 'z'.
    ENDPAINT(p, {num(5), Arg(rt::Value(longer))});
    PaintRecord zs;
    zs.fill('z');
    EXPECT_EQ(p.endPaints[1], zs);
}

TEST(NativeWrappers, PendingMessagesAreHandledUntilNoneIsLeft) {
    FakePlatform p;
    p.pendingMessages = 3;
    // With 3 pending the wrapper dispatches until the first false, giving three "dispatch" lines
    // and one "dispatch: none", and returns nil.
    EXPECT_EQ(describe(HANDLEPENDINGMESSAGES(p, {})), "nil");
    EXPECT_EQ(join(p.log), "dispatch; dispatch; dispatch; dispatch: none");
    EXPECT_EQ(p.pendingMessages, 0);
}

TEST(NativeWrappers, ClassRecordComesBackWithItsZeroBytes) {
    FakePlatform p;
    p.classes = {"Button"};
    const rt::Value r = GETCLASSINFO(p, {num(1), text("Button")});
    ASSERT_TRUE(r.isText());
    ASSERT_EQ(r.text().size(), 40u);
    // Byte 0 is 0*3 = 0, which shows the text keeps a leading zero byte instead of ending at it.
    EXPECT_EQ(r.text()[0], '\0');
    // Byte 39 is 39*3 = 117, which shows the whole 40-byte record came back.
    EXPECT_EQ(static_cast<unsigned char>(r.text()[39]), 39 * 3);
}

// The receiver runs inside the call; when it replaces the variable that holds the title, the
// text it is reading stays whole.
TEST(NativeWrappers, TooltipTitleSurvivesTheReceiverChangingItsVariable) {
    rt::Value title = rt::Value("Attention");
    // Overwrites the title variable with 4096 'x' before reading t, so a pointer into the
    // variable's own storage would no longer read "Attention".
    struct Receiver : FakePlatform {
        rt::Value* variable = nullptr;
        std::string read;
        Answer sendMessage(Int w, Int m, Int wp, const char* t) override {
            *variable = rt::Value(std::string(4096, 'x'));
            read = t ? t : "null";
            return FakePlatform::sendMessage(w, m, wp, t);
        }
    } receiver;
    receiver.variable = &title;
    SENDMESSAGESTRING(receiver,
                      {num(3), num(kTooltipSetTitle), num(kTooltipIconInfo), Arg::ref(title)});
    EXPECT_EQ(receiver.read, "Attention");
    // The overwrite itself must stick: the variable ends up holding the 4096-byte text.
    EXPECT_EQ(title.text().size(), 4096u);
}

TEST(NativeWrappers, BlockHoldsEveryWrapperOnceAndFindsThemWithoutRegardToCase) {
    const auto block = nativeBlock();
    // The block holds 28 wrappers, with SENDMESSAGESTRING and GETWINDOWLONG in the first two
    // places.
    ASSERT_EQ(block.size(), 28u);
    EXPECT_EQ(block[0].name, "SENDMESSAGESTRING");
    EXPECT_EQ(block[1].name, "GETWINDOWLONG");
    std::set<std::string_view> names;
    for (const NativeEntry& e : block) {
        // insert reports false on a repeated name, so any duplicate fails here with its name.
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_EQ(findNative(e.name), e.fn);
    }
    // Lookup ignores letter case, while a prefix or an empty name finds nothing.
    EXPECT_EQ(findNative("getWindowLong"), &GETWINDOWLONG);
    EXPECT_EQ(findNative("SendMessageString"), &SENDMESSAGESTRING);
    EXPECT_EQ(findNative("GETWINDOWLON"), nullptr);
    EXPECT_EQ(findNative(""), nullptr);
}

}  // namespace
}  // namespace velmora::native
