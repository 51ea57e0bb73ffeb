/*
 * Converts the kit's value variant to an integer, a text or a logical; an alternative that does
 * not fit gives zero, an empty text or false.
 */
#include "kit/property_value.h"

#include <cmath>

namespace velmora::kit {

int64_t asInt(const Value& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v))
        return std::isfinite(*d) && std::fabs(*d) < 9.2e18 ? static_cast<int64_t>(*d) : 0;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

std::string asText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return std::string();
}

bool asBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    // Numbers go through asInt, so 0.5 truncates to 0 and counts as false.
    if (std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v))
        return asInt(v) != 0;
    return false;
}

}  // namespace velmora::kit
