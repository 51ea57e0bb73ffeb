// What the kit asks of the window system beneath Qt where Qt has no answer of its own, or one
// that window managers read otherwise than meant: the state of a key right now, the owner that
// the window manager sees for a window, staying on top, a title bar without buttons that may
// still be closed, a window hidden right after it was shown, and a hidden window shown again
// in its normal state. Under X11 each goes to
// the X server; on a platform without one (the offscreen platform of the tests) each does
// nothing, except that keepAbove() sets Qt's stays-on-top flag, and keyDown() answers that it
// cannot tell.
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

// Keeps `window` above ordinary windows. Qt's stays-on-top request under X11 adds a state of its
// own (_NET_WM_STATE_STAYS_ON_TOP) that no window-manager standard names, so there the kit asks
// for the standard state _NET_WM_STATE_ABOVE itself, each time before the window is mapped;
// elsewhere it is Qt's stays-on-top flag.
// REQUIRES: window is a top-level widget that has not been shown yet.
void keepAbove(QWidget* window);

// A title bar without buttons whose window the system may still close (Alt+F4, a task bar's
// close command). Qt tells the window manager through the Motif hints that such a window
// cannot be closed, and managers that obey them refuse the close request. So each time before
// the window is mapped the kit writes the hints anew: moving, closing and (when `sizable`)
// resizing allowed; a border, a title and (when `sizable`) a sizing border asked for, no
// buttons. A manager that draws its buttons as the program asks then draws none.
// REQUIRES: window is a top-level widget with a title bar that has not been shown yet.
void allowCloseWithoutButtons(QWidget* window, bool sizable);

// Before a hidden top-level window is shown again. The window manager withdraws a hidden window
// on its own time; a window mapped again before that has ended may come back minimised. So this
// waits, a bounded moment (0.2 s), until the window manager has let go of the window, then
// leaves the hints that the map is read with in the normal state: not minimised, not hidden.
void prepareNormalShow(QWidget* window);

// Before a shown top-level window is hidden. A window that was shown a moment ago may not have
// been mapped by the window manager yet; hidden then, it is withdrawn only by a notice that
// some managers miss (icewm maps it all the same). So this waits, a bounded moment (0.2 s),
// until the window manager has mapped the window, so that the hide is a real unmap.
void prepareHide(QWidget* window);

}  // namespace velmora::kit::windowsystem
