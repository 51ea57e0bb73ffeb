/*
 * Returns the current date from a replaceable source, by default the local calendar date of the
 * system clock, and packs a date into three header bytes.
 */
#include "tables/dbf/today.h"

#include <ctime>

namespace velmora::tables::dbf {

namespace {

CivilDate localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DateSource& source() {
    static DateSource s = localToday;
    return s;
}

}  // namespace

void setDateSource(DateSource s) {
    // An empty source is replaced by the clock, so today() never calls an empty function.
    source() = s ? std::move(s) : DateSource(localToday);
}

CivilDate today() {
    return source()();
}

std::array<uint8_t, 3> headerDateBytes(const CivilDate& d) {
    return {static_cast<uint8_t>((d.year - 1900) & 0xFF), static_cast<uint8_t>(d.month),
            static_cast<uint8_t>(d.day)};
}

}  // namespace velmora::tables::dbf
