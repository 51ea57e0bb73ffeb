// The message boxes the program shows. Each waits for its answer in a message loop of its own,
// which serves every window of the program, so the timers keep ticking meanwhile.
#pragma once

#include <string>

#include "kit/seams.h"

namespace velmora::kit {

// A question with the question icon and the buttons Yes and No, Yes the default; kept above
// ordinary windows and modal to the program's active window. True only for Yes: closing the
// box any other way answers No.
bool MSGYESNO(const std::string& text, const std::string& title);

// An error with the stop icon and an OK button, kept on top and owned by the active window:
// the error stop's "Program Error" and "Error" boxes.
void MSGSTOP(const std::string& text, const std::string& title);

// The kit's own report of a failed creation: a system-modal box with the warning icon, titled
// "Error!" ("Window Creation Failed!", "Player Creation Failed!", ...).
void creationFailed(const std::string& text);

// Shows a box as the request says (or hands it to the installed answerer) and returns the
// answer. The box is owned by the window the request names while that window is there, else by
// the program's active window.
BoxAnswer showBox(BoxRequest request);

}  // namespace velmora::kit
