// A platform that records every call as one line of text and answers from tables the test
// fills in.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "native/native_platform.h"

namespace velmora::native::testing {

// Every override appends one line to log, naming the call and its integer arguments joined with ",
// ", then answers from the public fields below. A test sets those fields before calling a wrapper
// and compares log afterwards.
class FakePlatform : public NativePlatform {
  public:
    // Holds one entry per platform call, in call order. The wrapper tests join it with "; " to
    // compare a whole call sequence in one string.
    std::vector<std::string> log;

    // Drops by one on each successful dispatch. With 3 pending, a loop that dispatches until false
    // makes four calls: three "dispatch" and one "dispatch: none".
    int pendingMessages = 0;
    std::map<Int, Answer> messageAnswers;  // by window; windows not listed answer 0
    // Keyed by the (window, index) pair; any pair not listed answers 0.
    std::map<std::pair<Int, Int>, Answer> windowLongs;
    std::map<Int, Rect> clientRects;
    // Names that classInfo treats as registered; any other name answers 0 and leaves the record
    // untouched.
    std::set<std::string> classes;
    // loadBitmap consults this set when the flags include kLoadFromFile and bitmapResources
    // otherwise, so a name can be made a file, a resource or neither.
    std::set<std::string> bitmapFiles;
    std::set<std::string> bitmapResources;
    // When false, scrollRange answers 0 without writing the caller's minimum and maximum, so the
    // caller's values survive a failure.
    bool scrollOk = true;
    Int scrollMin = 0, scrollMax = 0;
    Answer answer = 0;  // what every other answering call answers
    // moduleInstance answers this, and 0x400000 is 4194304, the instance the wrapper tests expect
    // to see in each loadBitmap line.
    Answer instance = 0x400000;
    PaintRecord paint{};
    Answer screenWidth = 1920, screenHeight = 1080;

    bool dispatchPendingMessage() override {
        // The comma operator records the line first and then yields false, so the failed dispatch
        // is still logged.
        if (pendingMessages == 0) return record("dispatch: none"), false;
        --pendingMessages;
        return record("dispatch"), true;
    }
    Answer sendMessage(Int window, Int message, Int wordParam, const char* text) override {
        record("sendMessage(" + ints({window, message, wordParam}) + ", " + quoted(text) + ")");
        auto it = messageAnswers.find(window);
        // Handle 0 always answers 0, even if messageAnswers lists window 0.
        return window == 0 || it == messageAnswers.end() ? 0 : it->second;
    }
    Answer windowLong(Int window, Int index) override {
        record("windowLong(" + ints({window, index}) + ")");
        auto it = windowLongs.find({window, index});
        return it == windowLongs.end() ? 0 : it->second;
    }
    Answer setWindowLong(Int window, Int index, Int value) override {
        record("setWindowLong(" + ints({window, index, value}) + ")");
        return answer;
    }
    Answer createPen(Int style, Int width, Int colour) override {
        record("createPen(" + ints({style, width, colour}) + ")");
        return answer;
    }
    void moveTo(Int dc, Int x, Int y) override { record("moveTo(" + ints({dc, x, y}) + ")"); }
    void lineTo(Int dc, Int x, Int y) override { record("lineTo(" + ints({dc, x, y}) + ")"); }
    Answer drawIcon(Int dc, Int x, Int y, Int icon) override {
        record("drawIcon(" + ints({dc, x, y, icon}) + ")");
        return answer;
    }
    void invertRect(Int dc, const Rect& r) override {
        record("invertRect(" + ints({dc, r.left, r.top, r.right, r.bottom}) + ")");
    }
    Answer textColor(Int dc) override { return record("textColor(" + ints({dc}) + ")"), answer; }
    Answer backgroundColor(Int dc) override {
        return record("backgroundColor(" + ints({dc}) + ")"), answer;
    }
    Answer beginPaint(Int window, PaintRecord& r) override {
        record("beginPaint(" + ints({window}) + ")");
        // Copies the whole preset record into the caller's, so a test can check it travels
        // unchanged to endPaint.
        r = paint;
        return answer;
    }
    std::vector<PaintRecord> endPaints;  // the records endPaint was handed
    Answer endPaint(Int window, const PaintRecord* r) override {
        // A null record is logged as "null" and answers 0 regardless of answer, so a wrapper that
        // passes null sees failure.
        record("endPaint(" + ints({window}) + (r ? ", record)" : ", null)"));
        if (r) endPaints.push_back(*r);
        return r ? answer : 0;
    }
    Answer loadSystemCursor(SystemCursor which) override {
        record(which == SystemCursor::SizeAll ? "loadSystemCursor(SizeAll)"
                                              : "loadSystemCursor(SizeLeftRight)");
        // Fixed handles let a test tell which cursor reached setCursor: 0x2001 (8193) for
        // SizeLeftRight and 0x2002 (8194) for SizeAll.
        return which == SystemCursor::SizeAll ? 0x2002 : 0x2001;
    }
    Answer setCursor(Int cursor) override {
        record("setCursor(" + ints({cursor}) + ")");
        return answer;
    }
    Answer setCapture(Int window) override {
        return record("setCapture(" + ints({window}) + ")"), answer;
    }
    Answer releaseCapture() override { return record("releaseCapture()"), answer; }
    Answer scrollRange(Int window, Int bar, Int& minimum, Int& maximum) override {
        record("scrollRange(" + ints({window, bar}) + ")");
        if (!scrollOk) return 0;
        minimum = scrollMin;
        maximum = scrollMax;
        return 1;
    }
    Answer classInfo(Int inst, const char* name, ClassRecord& r) override {
        record("classInfo(" + ints({inst}) + ", " + quoted(name) + ")");
        if (!classes.count(name)) return 0;
        // Byte i becomes i*3, truncated to 8 bits, so byte 0 is zero and byte 39 of a 40-byte
        // record is 117.
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>(i * 3);
        return 1;
    }
    Answer clientRect(Int window, Rect& r) override {
        record("clientRect(" + ints({window}) + ")");
        auto it = clientRects.find(window);
        if (it == clientRects.end()) {
            r = Rect{-7, -7, -7, -7};  // garbage a failing call may leave behind
            return 0;
        }
        r = it->second;
        return 1;
    }
    Answer isMinimized(Int window) override {
        return record("isMinimized(" + ints({window}) + ")"), answer;
    }
    Answer moduleInstance() override { return record("moduleInstance()"), instance; }
    Answer loadBitmap(Int inst, const char* name, unsigned flags) override {
        // Only kLoadFromFile picks the table searched; kLoadMap3DColors changes nothing but the
        // logged "+3d".
        const bool file = flags & kLoadFromFile;
        std::string how = file ? "file" : "resource";
        if (flags & kLoadMap3DColors) how += "+3d";
        record("loadBitmap(" + ints({inst}) + ", " + quoted(name) + ", " + how + ")");
        const auto& known = file ? bitmapFiles : bitmapResources;
        // Answers 0xB1 (177) for a known file, 0xB2 (178) for a known resource, and 0 for an
        // unknown name.
        return known.count(name) ? (file ? 0xB1 : 0xB2) : 0;
    }
    Answer screenMetric(ScreenMetric which) override {
        const bool width = which == ScreenMetric::Width;
        record(width ? "screenMetric(Width)" : "screenMetric(Height)");
        return width ? screenWidth : screenHeight;
    }
    Answer moveFile(const char* from, const char* to) override {
        return record("moveFile(" + quoted(from) + ", " + quoted(to) + ")"), answer;
    }
    // Always 1252, with no field to change it.
    Answer codePage() override { return record("codePage()"), 1252; }

  private:
    void record(std::string line) { log.push_back(std::move(line)); }
    // Joins the values with ", ", so {3, 1056, 1} becomes "3, 1056, 1" and an empty list becomes
    // "".
    static std::string ints(std::initializer_list<Int> values) {
        std::string s;
        for (Int v : values)
            s += (s.empty() ? "" : ", ") + std::to_string(v);
        return s;
    }
    // A null pointer is logged as the bare word null, which keeps it apart from a text "null",
    // which would be logged with quotes.
    static std::string quoted(const char* text) {
        return text ? "\"" + std::string(text) + "\"" : "null";
    }
};

}  // namespace velmora::native::testing
