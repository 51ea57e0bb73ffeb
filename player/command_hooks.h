// The player's commands that the main window's buttons, its notification menu and its timer
// run. Each command has a slot of its own, so a callback names the command it runs by a member
// of WindowCommands, and a wrong name does not compile. The program fills every slot when it
// starts (program.cpp); a test fills the ones it looks at, and an empty slot does nothing.
#pragma once

#include <functional>

namespace velmora::player {

using Command = std::function<void()>;

struct WindowCommands {
    Command PRIMERO;          // the first song (play button, "&Play")
    Command ANTERIOR;         // the song before ("&Reverse")
    Command SIGUIENTE;        // the song after ("&Next")
    Command ULTIMO;           // the last song ("&Last")
    Command EFEITO_ABERTURA;  // the marquee timer's step
    Command SLIDER1_CHANGE;   // the volume slider's end of movement
    Command ABOUT_EN;         // the About window ("&About ...")
    Command APOYOX;           // the library window (open-library button)
};

// The one table the windows run their commands from.
WindowCommands& windowCommands();

// Runs the command in `slot` to its end; nothing when the slot is empty.
void runCommand(Command WindowCommands::*slot);

}  // namespace velmora::player
