// A window's size is its outer size, title bar and frame included. Qt sizes the inner area, and
// the frame is known only once the window system has framed the window (later than the show,
// under a window manager). So a framed window fits its inner area to the outer size whenever
// it is shown, moved or resized: inner = outer - frame margins; a window with a sizing border
// only until it has been fitted to the frame it has, so that the user can resize it. A window
// without a frame needs nothing: its inner area is its outer size.
#pragma once

#include <QSize>

class QWidget;

namespace velmora::kit {

// REQUIRES: form is a top-level widget. fixed: the user cannot resize it (no sizing border).
void keepOuterSize(QWidget* form, QSize outer, bool fixed);

}  // namespace velmora::kit
