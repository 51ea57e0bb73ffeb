#include "player/program.h"

#include <QApplication>
#include <string>

#include "about/about_window.h"
#include "commands/start_up.h"
#include "kit/controls/media_control.h"
#include "kit/facade.h"
#include "kit/media/audio_backend.h"
#include "kit/system/platform.h"
#include "kit/system/quit_signals.h"
#include "library/install.h"
#include "player/command_hooks.h"
#include "player/kit_host.h"
#include "player/main_window.h"
#include "player/native_calls.h"
#include "player/notify_menu.h"
#include "player/playback/marquee.h"
#include "player/playback/playing_loop.h"
#include "player/playback/stepping.h"
#include "player/playback/volume.h"
#include "runtime/call_stack.h"
#include "tables/workarea/index_layer.h"

namespace velmora::player {

namespace {

// The application object sees the program's name alone: the window layer's own options
// (-platform, -reverse, -style, -stylesheet and the rest) would otherwise change how the program
// looks or abort it before it starts, and command-line arguments change nothing. The one option
// it is given is the program's choice of platform (kit/system/platform.h), when there is one.
struct ProgramName {
    explicit ProgramName(int count, char** args)
        : name(count > 0 && args[0] != nullptr ? args[0] : "velmora"),
          platform(kit::platformToChoose()) {
        if (platform.empty()) return;
        argv[argc++] = option.data();
        argv[argc++] = platform.data();
    }
    std::string name;
    std::string option = "-platform";
    std::string platform;
    int argc = 1;
    char* argv[4] = {name.data(), nullptr, nullptr, nullptr};
};

// The commands behind the main window's buttons, its menu, its timer and its slider.
void fillWindowCommands() {
    WindowCommands& c = windowCommands();
    c.PRIMERO = [] { playback::PRIMERO(); };
    c.ANTERIOR = [] { playback::ANTERIOR(); };
    c.SIGUIENTE = [] { playback::SIGUIENTE(); };
    c.ULTIMO = [] { playback::ULTIMO(); };
    c.EFEITO_ABERTURA = [] { playback::EFEITO_ABERTURA(); };
    c.SLIDER1_CHANGE = [] { playback::SLIDER1_CHANGE(); };
    c.ABOUT_EN = [] { about::ABOUT_EN(); };
    // The library window's tooltip title goes through the player's native wrappers.
    library::installLibrary(callNative);
    c.APOYOX = library::APOYOX;
}

}  // namespace

int runProgram(int argc, char** argv) {
    // The host first: the start sequence fixes the log paths from it.
    installKitHost();
    ProgramName program(argc, argv);
    QApplication app(program.argc, program.argv);
    // Hiding the main window, or closing a box while it is hidden, must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    kit::reportPlatformLimits();
    answerBoxesWithoutScreen();
    kit::setMediaFactory([] { return media::makeAudioBackend(); });
    installReleaseSteps();
    // A logout, kill or Ctrl+C ends the program as its exit does: tables closed, exit code 0.
    kit::watchQuitSignals([] { kit::RELEASEALLWINDOWS(); });
    fillWindowCommands();
    // Tables open with their CDX index layer (the production index, tags, key upkeep).
    tables::installIndexLayer();

    commands::runStartSequence();

    rt::ProcScope main("MAIN", rt::FrameKind::Command, __LINE__);
    commands::mainFirstHalf(main);
    mainSecondHalf(main);
    return 0;
}

}  // namespace velmora::player
