/*
 * The Kit owns the window registry, key watch, identifier pool, foreground tracking and loop
 * stack, and most lookups forward to the registry. The first window definition installs it as an
 * application-wide event filter, so every key press and release passes through the key watch. Menu
 * commands are queued, then matched against each window's tray by identifier. reset rebuilds this
 * state in place.
 */
#include "kit/kit.h"

#include <QApplication>
#include <QKeyEvent>

#include "kit/system/balloon.h"
#include "kit/system/tray.h"
#include "kit/windows/boxes.h"
#include "kit/windows/window.h"

namespace velmora::kit {

Kit& Kit::instance() {
    // Never destroyed: windows must not outlive the application object at exit.
    static Kit* kit = new Kit;
    return *kit;
}

Kit::Kit() = default;

void Kit::ensureFilter() {
    // Nothing happens before a QApplication exists, and the flag stays false, so the next window
    // definition tries again.
    if (filterInstalled_ || !qApp) return;
    qApp->installEventFilter(this);
    // The main window is hidden most of the time: closing the last visible window must not
    // end the loops.
    QApplication::setQuitOnLastWindowClosed(false);
    filterInstalled_ = true;
}

Window* Kit::defineWindow(WindowSpec def) {
    ensureFilter();
    Window* w = registry_.add(std::move(def));
    if (!w) creationFailed("Window Creation Failed!");
    return w;
}

Window* Kit::window(std::string_view name) const {
    return registry_.byName(name);
}

Window* Kit::windowByHandle(int64_t handle) const {
    return registry_.byHandle(handle);
}

Control* Kit::controlByHandle(int64_t handle) const {
    return registry_.controlByHandle(handle);
}

Tooltip* Kit::tooltipByHandle(int64_t handle) const {
    return registry_.tooltipByHandle(handle);
}

void Kit::registerControl(Control& c) {
    registry_.registerControl(c);
}

void Kit::defineHotKey(Window& w, int modifiers, int key, Action action) {
    keys_.hotKeys().define(w.handle(), modifiers, key, std::move(action), newHotKeyId());
}

void Kit::postCommand(int id) {
    // The queued call runs runCommand once control returns to the event loop, not inside the
    // caller.
    QMetaObject::invokeMethod(
        this, [this, id] { runCommand(id); }, Qt::QueuedConnection);
}

void Kit::runCommand(int id) {
    // The menu flag is cleared before the item's action runs.
    clearMenuFlag();
    // Identifiers are unique across the pool, so the first tray that holds the id is the only one,
    // and the loop stops there.
    for (Window* w : registry_.all())
        if (w->tray() && w->tray()->item(id)) {
            w->tray()->command(id);
            return;
        }
}

bool Kit::showBalloon(const std::string& title, const std::string& text) {
    return kit::showBalloon(registry_.main(), title, text);
}

void Kit::reset() {
    loops_.quitAll();
    registry_.clear();
    keys_.reset();
    // A fresh pool forgets every used identifier and seeds a new generator.
    ids_ = IdPool();
    foreground_.reset();
    handCursor_.reset();
    releasingAll_ = false;
    releaseHook_ = nullptr;
}

bool Kit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, e);
    // Other events go to the base class. Key events go to the key watch, which gets whether the
    // target is a widget and a callback that yields the active window's handle, or 0 when there is
    // none; its answer decides whether the event is consumed.
    return keys_.keyEvent(*static_cast<QKeyEvent*>(e), watched->isWidgetType(), [this] {
        Window* active = activeWindow();
        return active ? active->handle() : int64_t{0};
    });
}

}  // namespace velmora::kit
