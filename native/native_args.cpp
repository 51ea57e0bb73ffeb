#include "native/native_args.h"

#include <cmath>

namespace velmora::native {

bool Arg::store(rt::Value v) const {
    if (!ref_) return false;
    *ref_ = std::move(v);
    return true;
}

Int toInt(const rt::Value& v) {
    if (!v.isNumber()) return 0;
    const double d = std::trunc(v.number().value);
    // 2^63: the first double past the 64-bit range. Converting anything outside it (or NaN) would
    // be undefined; such numbers give 0, as do the platform's own out-of-range conversions in
    // their low 32 bits.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!(d >= -kTwo63 && d < kTwo63)) return 0;
    const auto wide = static_cast<std::int64_t>(d);
    return static_cast<Int>(static_cast<std::uint32_t>(wide));  // the low 32 bits
}

Int intArg(const Args& args, std::size_t i) {
    return i < args.size() ? toInt(args[i].value()) : 0;
}

const char* textArg(const Args& args, std::size_t i) {
    if (i >= args.size()) return nullptr;
    const rt::Value& v = args[i].value();
    return v.isText() ? v.text().c_str() : nullptr;
}

rt::Value numberResult(Answer answer) {
    return rt::Value::integer(static_cast<Int>(answer));
}

rt::Value logicalResult(Answer answer) {
    return rt::Value(answer != 0);
}

}  // namespace velmora::native
