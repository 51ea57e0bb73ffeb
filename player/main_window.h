// The main window Form_1X: a borderless, always-on-top panel of 498 by 149 pixels covered by the
// embedded picture "Caratula", with the marquee label, ten picture buttons, the volume slider
// and its label, the media control Player_1 and the 100 ms marquee timer. It starts hidden,
// leaving its notification-area icon (notify_menu.h).
#pragma once

#include "runtime/call_stack.h"

namespace velmora::player {

// Defines Form_1X and its controls in creation order: the Escape key and the notification menu,
// LbMucaAtual, image01, Player_1, Button_D01 to Button_D08, Button_D10, Button_D09, slider_1,
// LabelSli, the hand cursor, Timer_Abertura and the tooltip title "Attention".
// REQUIRES: a QApplication exists; main is MAIN's frame.
void defineMainWindow(rt::ProcScope& main);

// The start step's first command: hides the main window.
void MINIMIX();

// MAIN's second half: the definition, the centring and the activation, whose start step runs
// MINIMIX and then OPENBASEX; then the message loop, which runs until the process ends. Where no
// notification area shows the window's icon within a moment of the start, the window is shown
// again at its centred place.
void mainSecondHalf(rt::ProcScope& main);

}  // namespace velmora::player
