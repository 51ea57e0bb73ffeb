// The signals with which a desktop session or a terminal asks a program to end: SIGTERM (logout,
// shutdown, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal or the session gone). Each ends the
// program the way its own exit does, without a question, whatever it is doing at that moment.
#pragma once

#include <functional>

namespace velmora::kit {

// From now on SIGTERM, SIGINT and SIGHUP run onQuit in the program's thread, at the next moment
// it handles messages (within about a second while a song plays). The signal handler itself only
// writes one byte to a pipe, which a notifier of the message loop reads; children started later
// get the signals' default actions back. REQUIRES: the QApplication exists; called once.
void watchQuitSignals(std::function<void()> onQuit);

}  // namespace velmora::kit
