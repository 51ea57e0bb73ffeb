#include "kit/windows/foreground.h"

#include <QApplication>
#include <QDialog>

#include "kit/loops/hotkeys.h"
#include "kit/windows/window.h"
#include "kit/windows/window_registry.h"

namespace velmora::kit {

Window* Foreground::activeWindow() const {
    if (QWidget* a = QApplication::activeWindow()) {
        if (Window* w = registry_.byForm(a)) return w;
        // A box or dialog of the program is active itself. Anything else is no window of the
        // user's: the notification menu, or the icon's own window, which the notification area
        // activates when the icon is clicked.
        if (qobject_cast<QDialog*>(a)) return nullptr;
    }
    return registry_.byHandle(handle_);
}

void Foreground::set(const Window& w) {
    handle_ = w.handle();
}

void Foreground::activated(Window& w) {
    handle_ = w.handle();
    hotKeys_.claimFor(w.handle());  // rule 3
    w.restoreFocus();
}

void Foreground::deactivated(Window& w) {
    hotKeys_.releaseAll();  // rule 2
    w.rememberFocus();
    // Qt may tell the newly active window first; its keys stay claimed.
    if (QWidget* a = QApplication::activeWindow())
        if (Window* other = registry_.byForm(a); other && other != &w)
            hotKeys_.claimFor(other->handle());
}

void Foreground::forget(const Window& w) {
    if (handle_ == w.handle()) handle_ = 0;
}

}  // namespace velmora::kit
