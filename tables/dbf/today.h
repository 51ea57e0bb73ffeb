// Today's local date, as the table header's date of last write records it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace velmora::tables::dbf {

struct CivilDate {
    int year = 1900;
    int month = 1;
    int day = 1;
};

// Where the date comes from: the local date on the system clock unless another source was
// installed (tests install a fixed date).
using DateSource = std::function<CivilDate()>;
// Installs `source`; an empty one puts the system clock back.
void setDateSource(DateSource source);
// The date of the installed source.
CivilDate today();

// Header bytes 1 to 3: year - 1900 kept to its low 8 bits, month, day.
std::array<uint8_t, 3> headerDateBytes(const CivilDate& d);

}  // namespace velmora::tables::dbf
