// Key and condition expressions. The engine understands a key text that names one field of
// the table (found without regard to letter case); any other text counts as not valid.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/dbf/column.h"

namespace velmora::tables::cdx {

std::string trimText(std::string_view s);

// The index of the field that the key text names; nothing when it names none.
std::optional<size_t> keyFieldOf(std::string_view keyText, const std::vector<dbf::Column>& columns);

// Whether a stored key length suits a key type: character 1 to 240, numeric 8 or 4, date 8,
// timestamp 8, logical 1.
bool keyLengthSuits(char keyType, uint32_t length);

}  // namespace velmora::tables::cdx
