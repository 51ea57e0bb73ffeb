#include "player/command_hooks.h"

namespace velmora::player {

WindowCommands& windowCommands() {
    static WindowCommands commands;
    return commands;
}

void runCommand(Command WindowCommands::*slot) {
    // A copy: the command may fill or empty slots while it runs.
    Command c = windowCommands().*slot;
    if (c) c();
}

}  // namespace velmora::player
