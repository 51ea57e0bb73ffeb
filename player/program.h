// The running program around MAIN: the application object, the runtime's host over the kit,
// the media back end of Player_1 and the release steps, then the start sequence and MAIN.
#pragma once

namespace velmora::player {

// Never returns in a normal run: the process ends through the release of the main window or
// the error stop, both with exit code 0.
int runProgram(int argc, char** argv);

}  // namespace velmora::player
