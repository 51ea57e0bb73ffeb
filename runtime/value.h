// Values of the program's variables, fields and settings.
//
// A value is one of: nothing (nil), logical, number (with a display width and a count of
// decimals), date (a Julian day number, 0 for the empty date), timestamp (Julian day plus the
// elapsed fraction of the day), text (a string of bytes, never translated), list (an ordered,
// shared array of values) or closure (a callback block that remembers where it was written).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace velmora::rt {

class Value;

struct Nil {
    bool operator==(const Nil&) const = default;
};

struct Number {
    double value = 0;
    int width = 10;    // integer-part display width
    int decimals = 0;  // count of decimals
    bool operator==(const Number&) const = default;
};

struct Date {
    long julian = 0;  // 0: the empty date
    bool operator==(const Date&) const = default;
};

struct Timestamp {
    double julian = 0;  // day number plus the elapsed fraction of the day
    bool operator==(const Timestamp&) const = default;
};

using List = std::shared_ptr<std::vector<Value>>;

// A callback block. `owner` is the procedure in which the block is written and `line` the line
// at which that procedure created it; the call chain shows a running block as "(b)OWNER".
struct Closure {
    std::string owner;
    int line = 0;
    std::function<Value()> body;
    bool operator==(const Closure& o) const { return this == &o; }
};

class Value {
  public:
    using Storage = std::variant<Nil, bool, Number, Date, Timestamp, std::string, List, Closure>;

    Value() = default;
    Value(Nil) {}
    Value(bool b) : v_(b) {}
    Value(Number n) : v_(n) {}
    Value(Date d) : v_(d) {}
    Value(Timestamp t) : v_(t) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Closure c) : v_(std::move(c)) {}

    // An integer with the default display width of 10.
    static Value integer(long long n) { return Number{static_cast<double>(n), 10, 0}; }
    static Value number(double d, int width, int decimals) { return Number{d, width, decimals}; }
    // A new list (no default argument: Value::list() with no arguments is the accessor below).
    static Value list(std::vector<Value> items) {
        return List(std::make_shared<std::vector<Value>>(std::move(items)));
    }
    static Value emptyList() { return list({}); }

    bool isNil() const { return std::holds_alternative<Nil>(v_); }
    bool isLogical() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<Number>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    bool isTimestamp() const { return std::holds_alternative<Timestamp>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isList() const { return std::holds_alternative<List>(v_); }
    bool isClosure() const { return std::holds_alternative<Closure>(v_); }

    // REQUIRES: the value is of the kind asked for.
    bool logical() const { return std::get<bool>(v_); }
    const Number& number() const { return std::get<Number>(v_); }
    const Date& date() const { return std::get<Date>(v_); }
    const Timestamp& timestamp() const { return std::get<Timestamp>(v_); }
    const std::string& text() const { return std::get<std::string>(v_); }
    const List& list() const { return std::get<List>(v_); }
    const Closure& closure() const { return std::get<Closure>(v_); }

    const Storage& storage() const { return v_; }

  private:
    Storage v_;
};

}  // namespace velmora::rt
