#include "about/about_window.h"

#include <functional>
#include <string>

#include "kit/facade.h"
#include "runtime/call_stack.h"

namespace velmora::about {

namespace {

constexpr int kEscape = 27;

// Our own values for the texts that the window leaves open: the name that completes the
// dedication of Label_x4c, the author's name in the credit (a dash and two blanks first) and
// the mail address, which must hold an at sign for the link to open a mail.
constexpr const char* kDedication = "Marta, for her patience, support";
constexpr const char* kCredit = "-  La Velmora team";

const kit::Rgb kTextColour{26, 52, 107};

kit::WindowSpec windowSpec() {
    return {.name = kAboutWindow,
            .title = " [ Esc ] <- Cancelar" + std::string(35, ' ') + "About",
            .width = 580,
            .height = 455,
            .kind = kit::WindowKind::Child,
            .sizable = false,
            .systemMenu = false,
            .maximizeBox = false};
}

// A frame: a label without text, disabled right after it has been made.
void defineFrame(const char* name, int col, int row, int width, int height, kit::FontSpec f,
                 bool clientEdge) {
    kit::DEFINELABEL({.name = name,
                      .col = col,
                      .row = row,
                      .width = width,
                      .height = height,
                      .font = std::move(f),
                      .border = true,
                      .clientEdge = clientEdge},
                     kAboutWindow);
    kit::SETPROPERTY(kAboutWindow, name, "Enabled", false);
}

void defineLine(const char* name, int col, int row, const std::string& text) {
    kit::DEFINELABEL({.name = name,
                      .col = col,
                      .row = row,
                      .text = text,
                      .font = kit::fontOf("Arial", 10, true, true),
                      .fontColor = kTextColour,
                      .transparent = true,
                      .autosize = true},
                     kAboutWindow);
}

void defineTitleAndPicture() {
    kit::DEFINEIMAGE(
        {.name = "image01W", .col = 48, .row = 77, .width = 143, .height = 250, .picture = "Tarve"},
        kAboutWindow);
    kit::DEFINELABEL({.name = "Label_x1c",
                      .col = 140,
                      .row = 30,
                      .width = 550,
                      .height = 110,
                      .text = "'La Velmora'  Player  v 1.00",
                      .font = kit::fontOf("Arial", 20, true, true),
                      .fontColor = kTextColour,
                      .transparent = true},
                     kAboutWindow);
}

void defineCreditAndLink() {
    kit::DEFINELABEL({.name = "Label_x10c",
                      .col = 315,
                      .row = 385,
                      .width = 245,
                      .height = 20,
                      .text = kCredit,
                      .font = kit::fontOf("Arial", 9, true, true),
                      .fontColor = kTextColour},
                     kAboutWindow);
    kit::FontSpec underlined = kit::fontOf("Arial", 9, true, true);
    underlined.underline = true;
    kit::DEFINEHYPERLINK({.name = "email",
                          .col = 170,
                          .row = 385,
                          .width = 200,
                          .height = 24,
                          .text = kMailAddress,
                          .address = kMailAddress,
                          .font = underlined,
                          .fontColor = kTextColour,
                          .transparent = true},
                         kAboutWindow);
}

}  // namespace

rt::Value ABOUT_EN() {
    rt::ProcScope frame("ABOUT_EN", rt::FrameKind::Command, __LINE__);
    if (kit::ISWINDOWDEFINED(kAboutWindow)) {
        kit::DOMETHOD(kAboutWindow, "Restore");
        return rt::Value();
    }

    kit::DEFINEWINDOW(windowSpec());
    // Escape releases the window.
    const int escapeLine = __LINE__;
    kit::DEFINEHOTKEY({}, 0, kEscape, [escapeLine] {
        rt::BlockScope block(rt::Closure{"ABOUT_EN", escapeLine, {}});
        kit::DOMETHOD(kAboutWindow, "Release");
    });

    defineFrame("BOX_IN00", 15, 16, 545, 355, kit::fontOf("Ms Sans Serif", 11, true, true), false);
    defineFrame("BOX_IN01", 33, 74, 175, 255, kit::fontOf("Ms Sans Serif", 11, false, false), true);
    defineFrame("BOX_IN02", 225, 72, 316, 255, kit::fontOf("Ms Sans Serif", 11, false, false),
                true);

    // The title, the picture, the credit lines and the mail link.
    defineTitleAndPicture();
    defineLine("Label_x2c", 250, 96, "My  thanks  to all that you  have provided ");
    defineLine("Label_x3c", 250, 126, "advice and assistance which.This program");
    defineLine("Label_x4c", 250, 156, "could  be  shared.   Dedicated  to  my wife");
    defineLine("Label_x5c", 250, 186, kDedication);
    defineLine("Label_x6c", 250, 216, "and  encouragement  in order to complete");
    defineLine("Label_x7c", 250, 246, "this   application   ");
    defineLine("Label_x8c", 400, 282, "March - 2010  ");
    defineCreditAndLink();
    kit::ENDWINDOW();

    // Centred, shown, and the window's own loop until it is released.
    kit::DOMETHOD(kAboutWindow, "center");
    // An error in that loop lists ABOUT_EN at this line.
    kit::ACTIVATEWINDOW({kAboutWindow}, false);
    return rt::Value();
}

}  // namespace velmora::about
