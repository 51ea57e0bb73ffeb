// The About window `x`: the player's title, the picture "Tarve", six lines of thanks and
// dedication, the month of release, the author's credit and a mail link. It owns no data.
//
// ABOUT_EN defines the window, centres it on the screen, shows it and runs its message loop
// (every window's messages) until the window is destroyed: by Escape while it is the active
// window, or by a close request from the system. Each opening defines the window anew.
#pragma once

#include "runtime/value.h"

namespace velmora::about {

// The window's name and the values of its texts that the tests compare with.
inline constexpr const char* kAboutWindow = "x";
inline constexpr const char* kMailAddress = "dev@velmora.example";

// Returns nil once the window has been closed. Asked for while the window is open (its About
// button or menu item reached through its own loop), it brings that window to the front and
// returns at once: there is only one window `x`, and the request must not end the program.
rt::Value ABOUT_EN();

}  // namespace velmora::about
