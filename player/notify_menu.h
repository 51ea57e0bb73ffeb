// The main window's notification-area menu, its Escape key and the ways out: the exit question
// FINALPROGRAM, minimising to the notification area and restoring from it.
//
// The release of the main window (the kit's) removes the notification-area icon and every hot
// key, runs the release hook, which closes all tables, and ends the process with exit code 0.
// A close request from the system (Alt+F4) releases the window without the question.
#pragma once

namespace velmora::player {

// Defines the Escape hot key and the notification menu of the window being defined: "&Restore  ",
// "&Play     ", "&Reverse  ", "&Next     ", "&Last     ", "&Stop     ", "&Pause    ",
// "&About ...", a separator and "&Exit".
void defineEscapeAndNotifyMenu();

// "Want to Finish Program ?" titled "Attention !!!"; Yes releases the main window (the process
// ends), No returns and changes nothing.
void FINALPROGRAM();

// The minimise button: minimise, then hide; only the notification-area icon stays. While there
// is no notification area the window is only minimised, to the task bar.
void minimizeToNotifyArea();

// "&Restore  ": the main window shown in its normal state at its last position, and activated.
void restoreMainWindow();

// What the release of the main window does before the process ends: all tables closed.
void installReleaseSteps();

}  // namespace velmora::player
