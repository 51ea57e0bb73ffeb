// Arguments and results of the native wrapper functions.
//
// A wrapper gets its arguments as a list; each one is a value, or a reference to a variable
// that the wrapper reads through and may store a new value into. The rules by which every
// wrapper reads and sets values:
//
//   integer argument   a 32-bit signed integer: a number is truncated toward zero to a 64-bit
//                      integer, of which the low 32 bits are taken (a number that is not finite
//                      or lies outside the 64-bit range gives 0); missing, nil or any other kind
//                      (text, logical, date, list, ...) gives 0
//   text argument      the text's bytes with their terminating zero; missing or no text: null
//   number result      the platform's 32-bit answer read as a signed integer
//   logical result     true when the answer is non-zero
//   store              only into an argument passed by reference; otherwise nothing is stored
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "native/native_platform.h"
#include "runtime/value.h"

namespace velmora::native {

class Arg {
  public:
    Arg() = default;  // nil
    Arg(rt::Value value) : value_(std::move(value)) {}

    // An argument passed by reference to `variable`, which must outlive the call.
    static Arg ref(rt::Value& variable) {
        Arg a;
        a.ref_ = &variable;
        return a;
    }

    bool byReference() const { return ref_ != nullptr; }
    // The argument's value, read through the reference when there is one.
    const rt::Value& value() const { return ref_ ? *ref_ : value_; }
    // Stores `v` into the referenced variable; answers false (storing nothing) for a by-value
    // argument.
    bool store(rt::Value v) const;

  private:
    rt::Value value_;
    rt::Value* ref_ = nullptr;
};

using Args = std::vector<Arg>;

// The integer of a value by the rule above.
Int toInt(const rt::Value& v);
// Argument `i` (0-based) of `args` as an integer; 0 when missing.
Int intArg(const Args& args, std::size_t i);
// Argument `i` as a text address; null when missing or not a text.
const char* textArg(const Args& args, std::size_t i);

rt::Value numberResult(Answer answer);
rt::Value logicalResult(Answer answer);

}  // namespace velmora::native
