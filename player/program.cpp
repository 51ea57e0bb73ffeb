#include "player/program.h"

#include <QApplication>
#include <string>

#include "kit/media/audio_backend.h"
#include "kit/media_control.h"
#include "player/command_hooks.h"
#include "player/commands/start_up.h"
#include "player/kit_host.h"
#include "player/main_window.h"
#include "player/notify_menu.h"
#include "player/runtime/call_stack.h"
#include "player/tables/workarea/index_layer.h"
#ifdef VELMORA_HAVE_PLAYBACK
#include "player/playback/install.h"
#endif
#ifdef VELMORA_HAVE_ABOUT
#include "about/install.h"
#endif
#ifdef VELMORA_HAVE_LIBRARY
#include "library/install.h"
#include "player/native_calls.h"
#endif

namespace velmora::player {

namespace {

// The application object sees the program's name alone: the window layer's own options
// (-platform, -reverse, -style, -stylesheet and the rest) would otherwise change how the program
// looks or abort it before it starts, and command-line arguments change nothing.
struct ProgramName {
    explicit ProgramName(int argc, char** argv)
        : name(argc > 0 && argv[0] != nullptr ? argv[0] : "velmora") {}
    std::string name;
    int argc = 1;
    char* argv[2] = {name.data(), nullptr};
};

}  // namespace

int runProgram(int argc, char** argv) {
    // The host first: the start sequence fixes the log paths from it.
    installKitHost();
    ProgramName program(argc, argv);
    QApplication app(program.argc, program.argv);
    // Hiding the main window, or closing a box while it is hidden, must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    answerBoxesWithoutScreen();
    kit::setMediaFactory([] { return media::makeAudioBackend(); });
    installReleaseSteps();
#ifdef VELMORA_HAVE_PLAYBACK
    // Play, the steps, the marquee and the volume behind the buttons, the menu and the timer.
    playback::installPlaybackCommands(
        [](std::string_view name, std::function<void()> run) { setCommand(name, std::move(run)); });
#endif
#ifdef VELMORA_HAVE_ABOUT
    // The About window behind the About button and the menu's "&About ...".
    about::installAboutCommands(
        [](std::string_view name, std::function<void()> run) { setCommand(name, std::move(run)); });
#endif
#ifdef VELMORA_HAVE_LIBRARY
    // The library window behind the open-library button.
    library::installLibraryCommands(
        [](std::string_view name, std::function<void()> run) { setCommand(name, std::move(run)); },
        callNative);
#endif
    // Tables open with their CDX index layer (the production index, tags, key upkeep).
    tables::installIndexLayer();

    commands::runStartSequence();

    rt::ProcScope main("MAIN", rt::FrameKind::Command, __LINE__);
    commands::mainFirstHalf(main);
    mainSecondHalf(main);
    return 0;
}

}  // namespace velmora::player
