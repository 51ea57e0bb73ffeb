/*
 * Files each kit name under its upper-case form, so names differing only in the case of a to z
 * share one key.
 */
#include "kit/names.h"

#include "paths/letter_case.h"

namespace velmora::kit {

std::string nameKey(std::string_view name) {
    return paths::upperAscii(name);
}

}  // namespace velmora::kit
