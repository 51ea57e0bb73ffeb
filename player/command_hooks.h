// The player's commands that the windows' callbacks run, by name. The main window's buttons,
// its notification menu and its timer call them through this table, so that a command built
// later (playback, the marquee and volume, the library and About windows) is wired by
// registering it here, without touching the window's definition.
//
// A command that has not been registered does nothing when run.
#pragma once

#include <functional>
#include <string_view>

namespace velmora::player {

using Command = std::function<void()>;

// Registers (or, with an empty function, removes) the command `name`; names are matched
// without regard to case. Returns the command that was registered before.
Command setCommand(std::string_view name, Command command);
bool hasCommand(std::string_view name);
// Runs the command `name` to its end; nothing when none is registered.
void runCommand(std::string_view name);
// Removes every command; for tests.
void clearCommands();

}  // namespace velmora::player
