// The program's entry: the start sequence, then MAIN. MAIN's first half prepares the settings,
// the program-wide variables and the settings file; its second half defines the main window and
// runs its message loop, which never returns. The process ends through the release of the main
// window or the error stop, both with exit code 0. Command-line arguments change nothing.
#include "player/program.h"

int main(int argc, char** argv) {
    return velmora::player::runProgram(argc, argv);
}
