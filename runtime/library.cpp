/*
 * Library operations that check their argument, raise a BASE error with their own subcode through
 * raiseError, and hand back a fallback value when the handler returns. Each opens a LibScope frame
 * named after the operation, except wholeNumber, which only notes the call site. Only divide goes
 * back and checks again when the answer is Retry; the others return their fallback whatever the
 * answer.
 */
#include "runtime/library.h"

#include <cmath>

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace velmora::rt {

namespace {

// Raises the argument error; true when the handler asks to try again.
bool argumentError(int subCode, const char* operation) {
    ErrorRecord e = makeError("BASE", kGenArgument, subCode);
    e.operation = operation;
    return raiseError(e) == ErrorAnswer::Retry;
}

}  // namespace

Value LEN(const Value& v, const SourcePlace& where) {
    LibScope scope("LEN", where);
    if (v.isText()) return Value::integer(static_cast<long long>(v.text().size()));
    if (v.isList()) return Value::integer(static_cast<long long>(v.list()->size()));
    // The answer is not looked at: a handler that returns always gets 0.
    argumentError(1111, "LEN");
    return Value::integer(0);
}

Value ALLTRIM(const Value& v, const SourcePlace& where) {
    LibScope scope("ALLTRIM", where);
    if (!v.isText()) {
        argumentError(2022, "ALLTRIM");
        return Value("");
    }
    const std::string& s = v.text();
    // Tabs, CR and LF are cut only at the front; only spaces are cut at the end, so " ab\n" gives
    // "ab\n". Since s[begin] is never a space, end is never before begin.
    size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return Value("");
    size_t end = s.find_last_not_of(' ');
    return Value(s.substr(begin, end + 1 - begin));
}

Value UPPER(const Value& v) {
    LibScope scope("UPPER");
    if (!v.isText()) {
        argumentError(1102, "UPPER");
        return Value("");
    }
    return Value(upperAscii(v.text()));
}

Value divide(const Value& a, const Value& b) {
    LibScope scope("/");
    for (;;) {
        if (!a.isNumber() || !b.isNumber()) {
            if (argumentError(1084, "/")) continue;
            return Value::integer(0);
        }
        // The program's handler answers Default to a zero divisor, so the quotient becomes 0.
        if (b.number().value == 0) {
            ErrorRecord e = makeError("BASE", kGenZeroDivisor, 1340);
            e.operation = "/";
            e.canDefault = true;
            if (raiseError(e) == ErrorAnswer::Retry) continue;
            return Value::integer(0);
        }
        double q = a.number().value / b.number().value;
        // Whole operands with a whole quotient keep 0 decimals, else 2: 6/3 gives 2 with 0
        // decimals, 7/2 gives 3.5 with 2.
        bool whole = a.number().decimals == 0 && b.number().decimals == 0 && q == std::floor(q);
        return Value::number(q, 10, whole ? 0 : 2);
    }
}

std::optional<long long> wholeNumber(const Value& v, int subCode, const char* operation,
                                     const SourcePlace& where) {
    rt::noteCallSite(where);
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (v.isNumber()) {
        const double d = std::trunc(v.number().value);
        // Infinity and NaN fail the range test; -3.7 truncates to -3.
        if (d >= -kExact && d <= kExact) return static_cast<long long>(d);  // NaN fails both
    }
    argumentError(subCode, operation);
    return std::nullopt;
}

std::optional<char> characterAt(const std::string& text, long long position,
                                const SourcePlace& where) {
    LibScope scope("SUBSTR", where);
    // The range check comes before the cast, so a negative position never wraps: for "ABC" only 1
    // to 3 pass, and empty text fails every position.
    if (position >= 1 && static_cast<unsigned long long>(position) <= text.size())
        return text[static_cast<size_t>(position - 1)];
    argumentError(1110, "SUBSTR");
    return std::nullopt;
}

}  // namespace velmora::rt
