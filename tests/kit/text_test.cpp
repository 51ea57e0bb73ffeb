// What a control shows for the program's bytes: UTF-8, with an incomplete last character held
// back, and Latin-1 where the bytes are not UTF-8.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "kit/controls/display_text.h"

namespace velmora::kit {
namespace {

struct Case {
    const char* bytes;
    const char16_t* shown;
};

TEST(DisplayText, DecodesUtf8AndFallsBackToLatin1ByteByByte) {
    const Case cases[] = {
        {"Plain ASCII", u"Plain ASCII"},
        {"Canci\xC3\xB3n", u"Canci\u00F3n"},                              // UTF-8
        {"Canci\xF3n", u"Canci\u00F3n"},                                  // Latin-1
        {"\xE9t\xE9 \xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9 \u00E9t\u00E9"},  // both in one name
        {"\xC0\xAF", u"\u00C0\u00AF"},                      // overlong form: not UTF-8
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},            // surrogate: not UTF-8
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
        {"a\x80z", u"a\u0080z"},                            // stray continuation byte
        {"\xF0\x9F\x8E\xB5 song", u"\U0001F3B5 song"},      // four-byte character
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.bytes), QString::fromUtf16(c.shown)) << c.bytes;
}

TEST(DisplayText, HoldsBackAnIncompleteCharacterAtTheEnd) {
    EXPECT_EQ(displayText("Canci\xC3"), QString("Canci"));
    EXPECT_EQ(displayText("x\xE2\x82"), QString("x"));
    EXPECT_EQ(displayText("x\xF0\x9F\x8E"), QString("x"));
    // A lead byte whose continuation cannot be valid is not held back.
    EXPECT_EQ(displayText("x\xE0\x80"), QString::fromUtf16(u"x\u00E0\u0080"));
    EXPECT_EQ(displayText("x\xF8"), QString::fromUtf16(u"x\u00F8"));
}

TEST(DisplayText, TypingByteByByteNeverShowsAPartialCharacter) {
    // The marquee appends one byte per step: every prefix shows exactly the complete
    // characters typed so far.
    const std::string name = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 ok";
    const QString whole = QString::fromUtf8(name.data(), qsizetype(name.size()));
    std::vector<size_t> ends = {0};  // where each complete character ends
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ends.push_back(i);
    }
    for (size_t n = 0; n <= name.size(); ++n) {
        size_t m = 0;
        for (size_t e : ends)
            if (e <= n) m = e;
        const QString shown = displayText(std::string_view(name).substr(0, n));
        EXPECT_EQ(shown, QString::fromUtf8(name.data(), qsizetype(m))) << "after byte " << n;
        EXPECT_TRUE(whole.startsWith(shown)) << n;
    }
}

TEST(BytesOf, RoundTripsThroughUtf8) {
    EXPECT_EQ(bytesOf(displayText("Canci\xC3\xB3n")), "Canci\xC3\xB3n");
    EXPECT_EQ(bytesOf(QString()), "");
}

}  // namespace
}  // namespace velmora::kit
