#include "player/main_window.h"

#include "kit/facade.h"
#include "player/command_hooks.h"
#include "player/commands/song_tables.h"
#include "player/names/main_window.h"
#include "player/native_calls.h"
#include "player/notify_menu.h"
#include "player/runtime/callback_block.h"

namespace velmora::player {

namespace {

constexpr const char* kTitle = " 'La Velmora' Player v 1.00";

kit::Action mainBlock(int line, std::function<void()> body) {
    return rt::block("MAIN", line, std::move(body));
}

kit::WindowSpec windowSpec(int initLine) {
    kit::WindowSpec w;
    w.name = kMainWindow;
    w.title = kTitle;
    w.col = 0;
    w.row = 0;
    w.width = 498;
    w.height = 149;
    w.kind = kit::WindowKind::Main;
    w.caption = false;
    w.sizable = false;
    w.maximizeBox = false;
    w.minimizeBox = true;
    w.systemMenu = true;
    w.topmost = true;
    w.icon = "Player";
    w.notifyIcon = "Bmp/Player.ico";
    w.onInit = mainBlock(initLine, [] {
        MINIMIX();
        commands::OPENBASEX();
    });
    return w;
}

struct ButtonDef {
    const char* name;
    int col, row;
    const char* bitmap;
    const char* tooltip;
    std::function<void()> action;
};

void mediaMethod(const char* method) {
    kit::DOMETHOD(kMainWindow, kPlayer, method);
}

void openLibrary() {
    // The library window takes the tables over; until it exists the tables stay open.
    if (!windowCommands().APOYOX) return;
    commands::CLOSEBASEX();
    runCommand(&WindowCommands::APOYOX);
}

void defineButtons(int line) {
    // Button_D10 is created before Button_D09, so the tab order runs ... D08, D10, D09.
    const ButtonDef buttons[] = {
        {kPlayButton, 187, 116, "Bmp/Play.bmp", "Play Song Mp3",
         [] { runCommand(&WindowCommands::PRIMERO); }},
        {kPreviousButton, 222, 116, "Bmp/Reverse.bmp", "Previous Song Mp3",
         [] { runCommand(&WindowCommands::ANTERIOR); }},
        {kNextButton, 257, 116, "Bmp/Forward.bmp", "Next Song Mp3",
         [] { runCommand(&WindowCommands::SIGUIENTE); }},
        {kLastButton, 292, 116, "Bmp/Final.bmp", "Last Song Mp3",
         [] { runCommand(&WindowCommands::ULTIMO); }},
        {kStopButton, 327, 116, "Bmp/Stop.bmp", "Stop Song Mp3", [] { mediaMethod("Stop"); }},
        {kContinueButton, 362, 116, "Bmp/Pause.bmp", "Continue Song Mp3",
         [] { mediaMethod("Resume"); }},
        {kOpenLibraryButton, 28, 18, "Bmp/Open.bmp", "Search Song Mp3", openLibrary},
        {kAboutButton, 60, 18, "Bmp/About.bmp", "About ...",
         [] { runCommand(&WindowCommands::ABOUT_EN); }},
        {kMinimizeButton, 412, 16, "Bmp/Minimize.bmp", "Minimize Player Mp3", minimizeToNotifyArea},
        {kExitButton, 442, 16, "Bmp/Exit.bmp", "Exit Player Mp3", FINALPROGRAM},
    };
    for (const ButtonDef& b : buttons) {
        kit::ImageButtonSpec s;
        s.name = b.name;
        s.col = b.col;
        s.row = b.row;
        s.width = 28;
        s.height = 14;
        s.caption = "";
        s.bitmap = b.bitmap;
        s.tooltip = b.tooltip;
        s.action = mainBlock(line, b.action);
        s.flat = false;
        s.isDefault = false;
        s.tabStop = true;
        s.visible = true;
        kit::DEFINEIMAGEBUTTON(s, kMainWindow);
    }
}

void defineLabels(rt::ProcScope& main) {
    main.setLine(__LINE__);
    kit::LabelSpec marquee;
    marquee.name = kMarqueeLabel;
    marquee.col = 140;
    marquee.row = 68;
    marquee.width = 294;
    marquee.height = 19;
    marquee.text = " ";
    marquee.font = kit::fontOf("Arial", 11, true, true);
    marquee.fontColor = kit::Rgb{17, 10, 106};
    marquee.background = kit::Rgb{59, 223, 253};
    kit::DEFINELABEL(marquee, kMainWindow);

    main.setLine(__LINE__);
    kit::ImageSpec picture;
    picture.name = kBackgroundPicture;
    picture.col = -1;
    picture.row = 0;
    picture.width = 500;
    picture.height = 149;
    picture.picture = "Caratula";
    picture.stretch = false;
    kit::DEFINEIMAGE(picture, kMainWindow);

    main.setLine(__LINE__);
    kit::PlayerSpec player;
    player.name = kPlayer;
    player.noPlayBar = true;
    kit::DEFINEPLAYER(player, kMainWindow);
}

void defineVolume(rt::ProcScope& main) {
    main.setLine(__LINE__);
    kit::SliderSpec slider;
    slider.name = kVolumeSlider;
    slider.col = 30;
    slider.row = 116;
    slider.width = 118;
    slider.height = 13;
    slider.minimum = 0;
    slider.maximum = 10;
    slider.tooltip = "Change volume of sound";
    slider.onEndMovement = mainBlock(__LINE__, [] { runCommand(&WindowCommands::SLIDER1_CHANGE); });
    slider.vertical = false;
    slider.ticks = true;
    slider.background = kit::Rgb{66, 69, 74};
    kit::DEFINESLIDER(slider, kMainWindow);

    main.setLine(__LINE__);
    kit::LabelSpec level;
    level.name = kVolumeLabel;
    level.col = 158;
    level.row = 116;
    level.width = 20;
    level.height = 17;
    level.text = " 5";
    level.font = kit::fontOf("Arial", 11, true, true);
    level.fontColor = kit::Rgb{255, 234, 0};
    level.background = kit::Rgb{0, 0, 0};
    kit::DEFINELABEL(level, kMainWindow);
}

}  // namespace

void defineMainWindow(rt::ProcScope& main) {
    main.setLine(__LINE__);
    kit::DEFINEWINDOW(windowSpec(__LINE__));

    main.setLine(__LINE__);
    defineEscapeAndNotifyMenu();

    defineLabels(main);
    main.setLine(__LINE__);
    defineButtons(__LINE__);
    defineVolume(main);

    main.setLine(__LINE__);
    kit::SETHANDCURSOR(kit::GETCONTROLHANDLE(kPlayButton, kMainWindow));

    main.setLine(__LINE__);
    kit::TimerSpec timer;
    timer.name = kOpeningTimer;
    timer.intervalMs = 100;
    timer.action = mainBlock(__LINE__, [] { runCommand(&WindowCommands::EFEITO_ABERTURA); });
    kit::DEFINETIMER(timer, kMainWindow);

    main.setLine(__LINE__);
    callNative("SENDMESSAGESTRING",
               {rt::Value::integer(kit::GETFORMTOOLTIPHANDLE(kMainWindow)),
                rt::Value::integer(1056), rt::Value::integer(1), rt::Value("Attention")});

    main.setLine(__LINE__);
    kit::ENDWINDOW();
}

void MINIMIX() {
    rt::ProcScope frame("MINIMIX", rt::FrameKind::Command, __LINE__);
    kit::DOMETHOD(kMainWindow, "Hide");
}

void mainSecondHalf(rt::ProcScope& main) {
    defineMainWindow(main);
    main.setLine(__LINE__);
    kit::DOMETHOD(kMainWindow, "Center");
    main.setLine(__LINE__);
    kit::ACTIVATEWINDOW({kMainWindow}, false);
}

}  // namespace velmora::player
