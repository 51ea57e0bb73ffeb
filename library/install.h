// Registers the library window's command APOYOX under its name in the player's command table;
// the main window's open-library button runs it after closing the song tables.
#pragma once

#include <functional>
#include <string_view>

#include "library/library_window.h"

namespace velmora::library {

using RegisterCommand = std::function<void(std::string_view name, std::function<void()> run)>;

// REQUIRES: registerCommand stores the command under its name (the window's command table);
// callNative runs a native wrapper by name (the window sets its tooltips' title through it).
void installLibraryCommands(const RegisterCommand& registerCommand, NativeCall callNative);

}  // namespace velmora::library
