/*
 * Keeps the SET values, keyed by setting number, together with the century and NETERR flags in one
 * static State. That State is filled with defaults on first use or by resetSettings. Every setter
 * returns the value it replaced. SETCENTURY also rewrites the year of the stored date format, and
 * formatDate renders a date through that format.
 */
#include "runtime/settings.h"

#include <map>

#include "runtime/call_stack.h"
#include "runtime/text.h"

namespace velmora::rt {

namespace {

struct State {
    std::map<int, Value> values;
    bool century = false;
    bool netErr = false;
};

State& state() {
    static State s = [] {
        State fresh;
        return fresh;
    }();
    return s;
}

void fillDefaults(State& s) {
    s.values.clear();
    s.values[kSetDateFormat] = Value("mm/dd/yy");
    s.values[kSetPath] = Value("");
    s.values[kSetDefault] = Value("");
    s.values[kSetExclusive] = Value(true);
    s.values[kSetDeleted] = Value(false);
    s.values[kSetAutoOpen] = Value(true);
    s.values[kSetAutoOrder] = Value::integer(0);
    s.values[kSetHardCommit] = Value(true);
    s.values[kSetDefExtensions] = Value(true);
    s.century = false;
    s.netErr = false;
}

// Guards the lazy fill in ready(); resetSettings sets it too, so a later first read does not wipe
// values set after a reset.
bool initialised = false;

State& ready() {
    State& s = state();
    if (!initialised) {
        initialised = true;
        fillDefaults(s);
    }
    return s;
}

bool isLogicalSetting(int n) {
    return n == kSetExclusive || n == kSetDeleted || n == kSetAutoOpen || n == kSetHardCommit ||
           n == kSetDefExtensions;
}

}  // namespace

void resetSettings() {
    initialised = true;
    fillDefaults(state());
}

Value SET(int n, const SourcePlace& where) {
    rt::noteCallSite(where);
    State& s = ready();
    auto it = s.values.find(n);
    // An unknown setting number reads as an empty Value.
    return it == s.values.end() ? Value() : it->second;
}

Value SET(int n, const Value& v, const SourcePlace& where) {
    rt::noteCallSite(where);
    State& s = ready();
    Value before = SET(n);
    // Text given to an on/off setting becomes true only when it reads "ON" in any letter case;
    // "off", "yes" or "" all become false.
    if (isLogicalSetting(n) && v.isText()) {
        s.values[n] = Value(upperAscii(v.text()) == "ON");
    } else {
        s.values[n] = v;
    }
    return before;
}

bool setIsOn(int n) {
    Value v = SET(n);
    // Only a logical true counts; a text or empty value reads as off.
    return v.isLogical() && v.logical();
}

bool SETCENTURY(const SourcePlace& where) {
    rt::noteCallSite(where);
    return ready().century;
}

bool SETCENTURY(const Value& v, const SourcePlace& where) {
    rt::noteCallSite(where);
    State& s = ready();
    bool before = s.century;
    // A value that is neither logical nor text leaves the flag as it was, but the format below is
    // still rewritten.
    if (v.isLogical()) {
        s.century = v.logical();
    } else if (v.isText()) {
        s.century = upperAscii(v.text()) == "ON";
    }
    // Rewrite the date format's year with four or two digits.
    Value fmt = SET(kSetDateFormat);
    if (fmt.isText()) {
        std::string f = fmt.text();
        // The search is case-sensitive, so a year written only as "YY" is left alone. Otherwise
        // the whole run of y or Y from the first "yy" is replaced: "mm/dd/yy" with century on
        // becomes "mm/dd/yyyy".
        auto pos = f.find("yy");
        if (pos != std::string::npos) {
            size_t end = pos;
            while (end < f.size() && (f[end] == 'y' || f[end] == 'Y'))
                ++end;
            f.replace(pos, end - pos, s.century ? "yyyy" : "yy");
            s.values[kSetDateFormat] = Value(f);
        }
    }
    return before;
}

bool NETERR() {
    return ready().netErr;
}

bool NETERR(bool flag) {
    State& s = ready();
    bool before = s.netErr;
    s.netErr = flag;
    return before;
}

}  // namespace velmora::rt

namespace velmora::rt {

namespace {
// Pads the absolute value with zeros and keeps its last count digits: (7, 2) gives "07", (2024, 2)
// gives "24".
std::string digits(int value, int count) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < count) s.insert(0, count - s.size(), '0');
    return s.substr(s.size() - count);
}
bool startsNoCase(std::string_view s, size_t pos, std::string_view word) {
    return equalsNoCase(s.substr(pos, word.size()), word);
}
}  // namespace

std::string formatDate(int year, int month, int day) {
    Value fmt = SET(kSetDateFormat);
    std::string f = fmt.isText() ? fmt.text() : "mm/dd/yy";
    std::string out;
    for (size_t i = 0; i < f.size();) {
        // Four y letters are tried before two, in any case; other characters are copied:
        // "dd.mm.yyyy" for 5 July 2024 gives "05.07.2024".
        if (startsNoCase(f, i, "yyyy")) {
            out += digits(year, 4), i += 4;
        } else if (startsNoCase(f, i, "yy")) {
            out += digits(year % 100, 2), i += 2;
        } else if (startsNoCase(f, i, "mm")) {
            out += digits(month, 2), i += 2;
        } else if (startsNoCase(f, i, "dd")) {
            out += digits(day, 2), i += 2;
        } else {
            out += f[i++];
        }
    }
    return out;
}

}  // namespace velmora::rt
