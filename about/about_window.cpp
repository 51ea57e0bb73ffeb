#include "about/about_window.h"

#include <functional>
#include <string>

#include "kit/facade.h"
#include "player/runtime/call_stack.h"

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
    kit::WindowSpec w;
    w.name = kAboutWindow;
    w.title = " [ Esc ] <- Cancelar" + std::string(35, ' ') + "About";
    w.col = 0;
    w.row = 0;
    w.width = 580;
    w.height = 455;
    w.kind = kit::WindowKind::Child;
    w.caption = true;
    w.systemMenu = false;
    w.maximizeBox = false;
    w.minimizeBox = true;
    w.sizable = false;
    w.topmost = false;
    return w;
}

// A frame: a label without text, disabled right after it has been made.
void defineFrame(const char* name, int col, int row, int width, int height, kit::FontSpec f,
                 bool clientEdge) {
    kit::LabelSpec s;
    s.name = name;
    s.col = col;
    s.row = row;
    s.width = width;
    s.height = height;
    s.font = std::move(f);
    s.border = true;
    s.clientEdge = clientEdge;
    kit::DEFINELABEL(s, kAboutWindow);
    kit::SETPROPERTY(kAboutWindow, name, "Enabled", false);
}

void defineLine(const char* name, int col, int row, const std::string& text) {
    kit::LabelSpec s;
    s.name = name;
    s.col = col;
    s.row = row;
    s.text = text;
    s.font = kit::fontOf("Arial", 10, true, true);
    s.fontColor = kTextColour;
    s.transparent = true;
    s.autosize = true;
    kit::DEFINELABEL(s, kAboutWindow);
}

void defineTitleAndPicture() {
    kit::ImageSpec picture;
    picture.name = "image01W";
    picture.col = 48;
    picture.row = 77;
    picture.width = 143;
    picture.height = 250;
    picture.picture = "Tarve";
    picture.stretch = false;
    kit::DEFINEIMAGE(picture, kAboutWindow);

    kit::LabelSpec title;
    title.name = "Label_x1c";
    title.col = 140;
    title.row = 30;
    title.width = 550;
    title.height = 110;
    title.text = "'La Velmora'  Player  v 1.00";
    title.font = kit::fontOf("Arial", 20, true, true);
    title.fontColor = kTextColour;
    title.transparent = true;
    kit::DEFINELABEL(title, kAboutWindow);
}

void defineCreditAndLink() {
    kit::LabelSpec credit;
    credit.name = "Label_x10c";
    credit.col = 315;
    credit.row = 385;
    credit.width = 245;
    credit.height = 20;
    credit.text = kCredit;
    credit.font = kit::fontOf("Arial", 9, true, true);
    credit.fontColor = kTextColour;
    kit::DEFINELABEL(credit, kAboutWindow);

    kit::HyperlinkSpec mail;
    mail.name = "email";
    mail.col = 170;
    mail.row = 385;
    mail.width = 200;
    mail.height = 24;
    mail.text = kMailAddress;
    mail.address = kMailAddress;
    mail.font = kit::fontOf("Arial", 9, true, true);
    mail.font.underline = true;
    mail.fontColor = kTextColour;
    mail.transparent = true;
    kit::DEFINEHYPERLINK(mail, kAboutWindow);
}

}  // namespace

rt::Value ABOUT_EN() {
    rt::ProcScope frame("ABOUT_EN", rt::FrameKind::Command, __LINE__);
    if (kit::ISWINDOWDEFINED(kAboutWindow)) {
        kit::DOMETHOD(kAboutWindow, "Restore");
        return rt::Value();
    }

    frame.setLine(__LINE__);
    kit::DEFINEWINDOW(windowSpec());
    const int escapeLine = __LINE__;
    kit::DEFINEHOTKEY({}, 0, kEscape, [escapeLine] {
        rt::BlockScope block(rt::Closure{"ABOUT_EN", escapeLine, {}});
        kit::DOMETHOD(kAboutWindow, "Release");
    });

    frame.setLine(__LINE__);
    defineFrame("BOX_IN00", 15, 16, 545, 355, kit::fontOf("Ms Sans Serif", 11, true, true), false);
    defineFrame("BOX_IN01", 33, 74, 175, 255, kit::fontOf("Ms Sans Serif", 11, false, false), true);
    defineFrame("BOX_IN02", 225, 72, 316, 255, kit::fontOf("Ms Sans Serif", 11, false, false),
                true);

    frame.setLine(__LINE__);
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

    frame.setLine(__LINE__);
    kit::DOMETHOD(kAboutWindow, "center");
    frame.setLine(__LINE__);
    kit::ACTIVATEWINDOW({kAboutWindow}, false);
    return rt::Value();
}

}  // namespace velmora::about
