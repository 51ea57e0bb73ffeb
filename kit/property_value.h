// The values that cross the kit's by-name interface: properties read and set, method arguments
// and results. The program's own value type converts to and from these at its edge.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velmora::kit {

using Value = std::variant<std::monostate, bool, int64_t, double, std::string>;

// A whole number: integers as they are, decimals truncated toward zero, true as 1; 0 otherwise.
int64_t asInt(const Value& v);
// A text: texts as they are; numbers written in decimal; empty otherwise.
std::string asText(const Value& v);
// A logical: true, or a non-zero number.
bool asBool(const Value& v);

}  // namespace velmora::kit
