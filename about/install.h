// Registers the About window's command under the name that the main window's About button and
// its notification menu's "&About ..." item run: ABOUT_EN.
#pragma once

#include <functional>
#include <string_view>

namespace velmora::about {

using RegisterCommand = std::function<void(std::string_view name, std::function<void()> run)>;

// REQUIRES: registerCommand stores the command under its name (the window's command table).
void installAboutCommands(const RegisterCommand& registerCommand);

}  // namespace velmora::about
