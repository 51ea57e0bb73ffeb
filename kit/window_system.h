// What the kit asks of the window system beneath Qt where Qt has no answer of its own: the
// state of a key right now, the owner that the window manager sees for a window, and a hidden
// window shown again in its normal state. Under X11 each goes to the X server; on a platform
// without one (the offscreen platform of the tests) each does nothing, and keyDown() answers
// that it cannot tell.
#pragma once

#include <optional>

class QWidget;

namespace velmora::kit::windowsystem {

// Whether the key with that virtual-key number (27 Escape) is held down at this moment; none
// when the window system cannot tell or the key is not one the kit maps.
std::optional<bool> keyDown(int virtualKey);

// Tells the window manager that `window` belongs to `owner` (the transient-for hint), so that it
// stays above its owner, also above an owner that is always on top. A window manager that met
// the owner withdrawn (hidden) does not know it as an owner; telling it again once the owner is
// shown makes it restack the window above the owner.
// REQUIRES: both are top-level widgets.
void setOwner(QWidget* window, QWidget* owner);

// Before a hidden top-level window is shown again. The window manager withdraws a hidden window
// on its own time; a window mapped again before that has ended may come back minimised, or lose
// its always-on-top state. So this waits, a bounded moment, until the window manager has let go
// of the window, then leaves the hints that the map is read with in the normal state: not
// minimised, and above the others when the window stays on top.
void prepareNormalShow(QWidget* window);

}  // namespace velmora::kit::windowsystem
