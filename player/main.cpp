// The program's entry: the start sequence, then MAIN. MAIN's first half prepares the settings,
// the program-wide variables and the settings file; its second half defines the main window and
// runs its message loop, which never returns. The process ends through the release of the main
// window or the error stop, both with exit code 0. Command-line arguments change nothing.
#include "player/commands/start_up.h"
#include "player/runtime/call_stack.h"

int main(int, char**) {
    using namespace velmora;
    commands::runStartSequence();

    rt::ProcScope main("MAIN", rt::FrameKind::Command, __LINE__);
    commands::mainFirstHalf(main);

    // MAIN's second half continues here: define the main window Form_1X with its controls,
    // centre it and activate it; its message loop then runs until the process ends.
    return 0;
}
