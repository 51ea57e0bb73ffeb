// Window and control names are matched without regard to letter case: the program defines the
// slider as "slider_1" and addresses it as "Slider_1". Only the letters a to z fold.
#pragma once

#include <string>
#include <string_view>

namespace velmora::kit {

// The name in upper case (a to z only): the key under which the kit files it.
std::string nameKey(std::string_view name);

}  // namespace velmora::kit
