/*
 * Answers today's local date from the clock, unless a test has fixed one in a function-local
 * optional, and packs a date into the table header's three date bytes.
 */
#include "player/tables/dbf/today.h"

#include <ctime>

namespace velmora::tables::dbf {

namespace {
std::optional<CivilDate>& fixed() {
    static std::optional<CivilDate> d;
    return d;
}
}  // namespace

CivilDate today() {
    if (fixed()) return *fixed();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setTodayForTests(std::optional<CivilDate> d) {
    fixed() = d;
}

std::array<uint8_t, 3> headerDateBytes(const CivilDate& d) {
    // Only the low 8 bits of the year offset are kept, so years 256 apart give the same first
    // byte.
    return {static_cast<uint8_t>((d.year - 1900) & 0xFF), static_cast<uint8_t>(d.month),
            static_cast<uint8_t>(d.day)};
}

}  // namespace velmora::tables::dbf
