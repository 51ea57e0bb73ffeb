#include "player/notify_menu.h"

#include "kit/facade.h"
#include "kit/windows/boxes.h"
#include "player/command_hooks.h"
#include "player/names/main_window_controls.h"
#include "runtime/call_stack.h"
#include "runtime/callback_block.h"
#include "tables/workarea/commands.h"

namespace velmora::player {

namespace {

constexpr int kEscape = 27;

kit::Action mainBlock(int line, std::function<void()> body) {
    return rt::block("MAIN", line, std::move(body));
}

void mediaMethod(const char* method) {
    kit::DOMETHOD(kMainWindow, kPlayer, method);
}

}  // namespace

void defineEscapeAndNotifyMenu() {
    kit::DEFINEHOTKEY({}, 0, kEscape, mainBlock(__LINE__, [] { FINALPROGRAM(); }));

    kit::DEFINENOTIFYMENU();
    kit::DEFINEMENUITEM("&Restore  ", mainBlock(__LINE__, [] { restoreMainWindow(); }));
    kit::DEFINEMENUITEM("&Play     ",
                        mainBlock(__LINE__, [] { runCommand(&WindowCommands::PRIMERO); }));
    kit::DEFINEMENUITEM("&Reverse  ",
                        mainBlock(__LINE__, [] { runCommand(&WindowCommands::ANTERIOR); }));
    kit::DEFINEMENUITEM("&Next     ",
                        mainBlock(__LINE__, [] { runCommand(&WindowCommands::SIGUIENTE); }));
    kit::DEFINEMENUITEM("&Last     ",
                        mainBlock(__LINE__, [] { runCommand(&WindowCommands::ULTIMO); }));
    kit::DEFINEMENUITEM("&Stop     ", mainBlock(__LINE__, [] { mediaMethod("Stop"); }));
    // "Pause" continues a stopped song, exactly like the continue button.
    kit::DEFINEMENUITEM("&Pause    ", mainBlock(__LINE__, [] { mediaMethod("Resume"); }));
    kit::DEFINEMENUITEM("&About ...",
                        mainBlock(__LINE__, [] { runCommand(&WindowCommands::ABOUT_EN); }));
    kit::DEFINESEPARATOR();
    kit::DEFINEMENUITEM("&Exit", mainBlock(__LINE__, [] { FINALPROGRAM(); }));
    kit::ENDMENU();
}

void FINALPROGRAM() {
    rt::ProcScope frame("FINALPROGRAM", rt::FrameKind::Command, __LINE__);
    if (kit::MSGYESNO("Want to Finish Program ?", "Attention !!!")) {
        kit::DOMETHOD(kMainWindow, "Release");
        // Its release steps close every table and end the process.
    }
}

void minimizeToNotifyArea() {
    kit::DOMETHOD(kMainWindow, "MINIMIZE");
    // Without a notification area a hidden window could not be brought back: it stays
    // minimised on the task bar, where the window list restores it.
    if (!kit::notifyAreaMissing(kMainWindow)) kit::DOMETHOD(kMainWindow, "Hide");
}

void restoreMainWindow() {
    kit::DOMETHOD(kMainWindow, "Restore");
}

void installReleaseSteps() {
    kit::setReleaseHook([] { tables::DBCLOSEALL(); });
}

}  // namespace velmora::player
