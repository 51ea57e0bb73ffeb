#include "player/main_window.h"

#include "commands/song_tables.h"
#include "kit/facade.h"
#include "player/command_hooks.h"
#include "player/names/main_window_controls.h"
#include "player/native_calls.h"
#include "player/notify_menu.h"
#include "runtime/callback_block.h"

namespace velmora::player {

namespace {

constexpr const char* kTitle = " 'La Velmora' Player v 1.00";

kit::Action mainBlock(int line, std::function<void()> body) {
    return rt::block("MAIN", line, std::move(body));
}

kit::WindowSpec windowSpec(int initLine) {
    return {
        .name = kMainWindow,
        .title = kTitle,
        .width = 498,
        .height = 149,
        .caption = false,
        .sizable = false,
        .maximizeBox = false,
        .topmost = true,
        .icon = "Player",
        .notifyIcon = "Bmp/Player.ico",
        .onInit = mainBlock(initLine,
                            [] {
                                MINIMIX();
                                commands::OPENBASEX();
                            }),
    };
}

void mediaMethod(const char* method) {
    kit::DOMETHOD(kMainWindow, kPlayer, method);
}

void openLibrary() {
    // The library window takes the tables over; until it exists the tables stay open.
    if (!windowCommands().APOYOX) return;
    commands::CLOSEBASEX();
    runCommand(&WindowCommands::APOYOX);
}

// A picture button of 28 by 14 pixels at col, row.
kit::ImageButtonSpec button(const char* name, int col, int row, const char* bitmap,
                            const char* tooltip, kit::Action action) {
    return {.name = name,
            .col = col,
            .row = row,
            .width = 28,
            .height = 14,
            .bitmap = bitmap,
            .tooltip = tooltip,
            .action = std::move(action)};
}

void defineButtons(int line) {
    auto run = [line](Command WindowCommands::*slot) {
        return mainBlock(line, [slot] { runCommand(slot); });
    };
    auto call = [line](void (*f)()) { return mainBlock(line, f); };
    auto media = [line](const char* method) {
        return mainBlock(line, [method] { mediaMethod(method); });
    };
    // Button_D10 is created before Button_D09, so the tab order runs ... D08, D10, D09.
    const kit::ImageButtonSpec buttons[] = {
        button(kPlayButton, 187, 116, "Bmp/Play.bmp", "Play Song Mp3",
               run(&WindowCommands::PRIMERO)),
        button(kPreviousButton, 222, 116, "Bmp/Reverse.bmp", "Previous Song Mp3",
               run(&WindowCommands::ANTERIOR)),
        button(kNextButton, 257, 116, "Bmp/Forward.bmp", "Next Song Mp3",
               run(&WindowCommands::SIGUIENTE)),
        button(kLastButton, 292, 116, "Bmp/Final.bmp", "Last Song Mp3",
               run(&WindowCommands::ULTIMO)),
        button(kStopButton, 327, 116, "Bmp/Stop.bmp", "Stop Song Mp3", media("Stop")),
        button(kContinueButton, 362, 116, "Bmp/Pause.bmp", "Continue Song Mp3", media("Resume")),
        button(kOpenLibraryButton, 28, 18, "Bmp/Open.bmp", "Search Song Mp3", call(openLibrary)),
        button(kAboutButton, 60, 18, "Bmp/About.bmp", "About ...", run(&WindowCommands::ABOUT_EN)),
        button(kMinimizeButton, 412, 16, "Bmp/Minimize.bmp", "Minimize Player Mp3",
               call(minimizeToNotifyArea)),
        button(kExitButton, 442, 16, "Bmp/Exit.bmp", "Exit Player Mp3", call(FINALPROGRAM)),
    };
    for (const kit::ImageButtonSpec& b : buttons)
        kit::DEFINEIMAGEBUTTON(b, kMainWindow);
}

// The marquee and the volume level: bold italic Arial 11 on a colour of their own.
kit::LabelSpec label(const char* name, int col, int row, int width, int height, const char* text,
                     kit::Rgb fontColor, kit::Rgb background) {
    return {.name = name,
            .col = col,
            .row = row,
            .width = width,
            .height = height,
            .text = text,
            .font = kit::fontOf("Arial", 11, true, true),
            .fontColor = fontColor,
            .background = background};
}

void defineLabels() {
    kit::DEFINELABEL(label(kMarqueeLabel, 140, 68, 294, 19, " ", {17, 10, 106}, {59, 223, 253}),
                     kMainWindow);

    // The background picture at its own size, behind the controls.
    kit::DEFINEIMAGE({.name = kBackgroundPicture,
                      .col = -1,
                      .row = 0,
                      .width = 500,
                      .height = 149,
                      .picture = "Caratula",
                      .stretch = false},
                     kMainWindow);

    // The media control, without its play bar.
    kit::DEFINEPLAYER({.name = kPlayer, .noPlayBar = true}, kMainWindow);
}

// The volume slider, and the label that shows its level.
void defineVolume() {
    kit::DEFINESLIDER(
        {.name = kVolumeSlider,
         .col = 30,
         .row = 116,
         .width = 118,
         .height = 13,
         .minimum = 0,
         .maximum = 10,
         .tooltip = "Change volume of sound",
         // The level is applied when the slider is let go.
         .onEndMovement = mainBlock(__LINE__, [] { runCommand(&WindowCommands::SLIDER1_CHANGE); }),
         .vertical = false,
         .ticks = true,
         .background = kit::Rgb{66, 69, 74}},
        kMainWindow);

    kit::DEFINELABEL(label(kVolumeLabel, 158, 116, 20, 17, " 5", {255, 234, 0}, {0, 0, 0}),
                     kMainWindow);
}

}  // namespace

void defineMainWindow(rt::ProcScope& main) {
    const rt::StepOf step(main);  // MAIN's definition of its window is written here
    // The window, whose start step hides it and opens the song tables.
    kit::DEFINEWINDOW(windowSpec(__LINE__));

    defineEscapeAndNotifyMenu();

    defineLabels();

    // The ten picture buttons, then the volume.
    defineButtons(__LINE__);
    defineVolume();

    kit::SETHANDCURSOR(kit::GETCONTROLHANDLE(kPlayButton, kMainWindow));

    // The marquee's timer, which runs also while the window is hidden.
    kit::DEFINETIMER(
        {.name = kOpeningTimer,
         .intervalMs = 100,
         // Each tick advances the marquee one letter.
         .action = mainBlock(__LINE__, [] { runCommand(&WindowCommands::EFEITO_ABERTURA); })},
        kMainWindow);
    // The tooltips' title, "Attention" with the information icon, set through the native wrapper.
    const int64_t tooltips = kit::GETFORMTOOLTIPHANDLE(kMainWindow);
    callNative("SENDMESSAGESTRING", {rt::Value::integer(tooltips), rt::Value::integer(1056),
                                     rt::Value::integer(1), rt::Value("Attention")});

    // The window is complete.
    kit::ENDWINDOW();
}

// The main window hidden: only its notification-area icon stays.
void MINIMIX() {
    rt::ProcScope frame("MINIMIX", rt::FrameKind::Command, __LINE__);
    kit::DOMETHOD(kMainWindow, "Hide");
}

void mainSecondHalf(rt::ProcScope& main) {
    const rt::StepOf step(main);  // the second half of MAIN is written here
    defineMainWindow(main);
    // A window hidden where no notification area shows its icon is shown (kit::watchNotifyArea).
    kit::watchNotifyArea(kMainWindow);
    kit::DOMETHOD(kMainWindow, "Center");
    // Shown, and the message loop from here until the program ends.
    kit::ACTIVATEWINDOW({kMainWindow}, false);
}

}  // namespace velmora::player
