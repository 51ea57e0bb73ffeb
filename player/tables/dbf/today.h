// Today's local date, as the table header's date of last write records it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmora::tables::dbf {

struct CivilDate {
    int year = 1900;
    int month = 1;
    int day = 1;
};

// The local date now, or the date a test fixed.
CivilDate today();
// Fixes the date that today() answers (nothing: the clock again).
void setTodayForTests(std::optional<CivilDate> d);

// Header bytes 1 to 3: year - 1900 kept to its low 8 bits, month, day.
std::array<uint8_t, 3> headerDateBytes(const CivilDate& d);

}  // namespace velmora::tables::dbf
