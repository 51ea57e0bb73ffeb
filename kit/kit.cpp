#include "kit/kit.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "kit/balloon.h"
#include "kit/boxes.h"
#include "kit/control.h"
#include "kit/seams.h"
#include "kit/timer_control.h"
#include "kit/tooltip.h"
#include "kit/tray.h"
#include "kit/window.h"

namespace velmora::kit {

Kit& Kit::instance() {
    // Never destroyed: windows must not outlive the application object at exit.
    static Kit* kit = new Kit;
    return *kit;
}

Kit::Kit() = default;

void Kit::ensureFilter() {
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

Window* Kit::activeWindow() const {
    if (QWidget* a = QApplication::activeWindow()) {
        if (Window* w = registry_.byForm(a)) return w;
        // A box or dialog of the program is active itself. Anything else is no window of the
        // user's: the notification menu, or the icon's own window, which the notification area
        // activates when the icon is clicked.
        if (qobject_cast<QDialog*>(a)) return nullptr;
    }
    return windowByHandle(foreground_);
}

void Kit::setForeground(Window& w) {
    foreground_ = w.handle();
}

void Kit::windowActivated(Window& w) {
    foreground_ = w.handle();
    keys_.hotKeys().claimFor(w.handle());  // rule 3
    w.restoreFocus();
}

void Kit::windowDeactivated(Window& w) {
    keys_.hotKeys().releaseAll();  // rule 2
    w.rememberFocus();
    // Qt may tell the newly active window first; its keys stay claimed.
    if (QWidget* a = QApplication::activeWindow())
        if (Window* other = registry_.byForm(a); other && other != &w)
            keys_.hotKeys().claimFor(other->handle());
}

void Kit::closeRequested(Window& w) {
    if (keys_.escapeDown()) return;
    clearMenuFlag();
    if (w.definition().onCloseRequest) {
        Action a = w.definition().onCloseRequest;
        a();
        return;
    }
    release(w);
}

void Kit::postCommand(int id) {
    QMetaObject::invokeMethod(
        this, [this, id] { runCommand(id); }, Qt::QueuedConnection);
}

void Kit::runCommand(int id) {
    clearMenuFlag();
    for (Window* w : registry_.all())
        if (w->tray() && w->tray()->item(id)) {
            w->tray()->command(id);
            return;
        }
}

bool Kit::showBalloon(const std::string& title, const std::string& text) {
    return kit::showBalloon(registry_.main(), title, text);
}

void Kit::setHandCursor() {
    handCursor_ = true;
    for (Window* w : registry_.all())
        if (w->form())
            for (QPushButton* b : w->form()->findChildren<QPushButton*>())
                styleButton(b);
}

void Kit::styleButton(QPushButton* b) const {
    if (handCursor_) b->setCursor(Qt::PointingHandCursor);
}

int64_t Kit::sendMessageText(int64_t handle, int message, int64_t wparam, const std::string& text) {
    if (message == Tooltip::kSetTitle) {
        if (Tooltip* t = tooltipByHandle(handle)) {
            t->setTitle(text, static_cast<int>(wparam));
            return 1;
        }
    }
    return 0;
}

void Kit::activate(const std::vector<std::string>& names, bool noWait) {
    std::vector<QPointer<FormWidget>> forms;
    std::vector<int64_t> handles;
    bool hasMain = false;
    for (const std::string& n : names) {
        Window* w = window(n);
        if (!w || w->activated()) continue;
        w->setActivated();
        if (w->isMain()) hasMain = true;
        forms.emplace_back(w->form());
        handles.push_back(w->handle());
        w->activate();
    }
    processMessages();
    for (int64_t h : handles)
        if (Window* w = windowByHandle(h); w && w->definition().onInit) {
            Action init = w->definition().onInit;
            init();
        }
    for (int64_t h : handles)
        if (Window* w = windowByHandle(h)) w->focusFirstTabStopIfNone();
    if (noWait || forms.empty()) return;
    if (hasMain) {
        messageLoop();
        return;
    }
    std::vector<Window*> waiting;
    for (int64_t h : handles)
        if (Window* w = windowByHandle(h)) waiting.push_back(w);
    runUntilDestroyed(waiting);
}

void Kit::processMessages() {
    // Every pending event, including those that arrive while one is handled; never waits.
    // Timer ticks that are due by the installed clock come after the other pending messages,
    // so a test clock decides them whether or not the Qt timer has woken yet.
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (d)
            for (int pass = 0; pass < 1000; ++pass)
                if (!d->processEvents(QEventLoop::AllEvents)) break;
        if (!pollTimers()) break;
    }
}

bool Kit::pollTimers() {
    std::vector<int64_t> timers;
    for (Window* w : registry_.all())
        for (const auto& c : w->controls())
            if (c->kind() == ControlKind::Timer) timers.push_back(c->handle());
    bool ticked = false;
    for (int64_t h : timers)  // looked up afresh: a tick may release a window
        if (auto* t = static_cast<TimerControl*>(controlByHandle(h))) ticked = t->wake() || ticked;
    return ticked;
}

void Kit::messageLoop() {
    // Runs until the process ends, or until a test asks the innermost loop to end.
    loops_.runUntilQuit();
}

void Kit::runUntilDestroyed(const std::vector<Window*>& windows) {
    loops_.runUntilDestroyed(windows);
}

void Kit::quitInnermostLoop() {
    loops_.quitInnermost();
}

void Kit::reset() {
    loops_.quitAll();
    registry_.clear();
    keys_.reset();
    ids_ = IdPool();
    foreground_ = 0;
    handCursor_ = releasingAll_ = false;
    releaseHook_ = nullptr;
}

bool Kit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, e);
    return keys_.keyEvent(*static_cast<QKeyEvent*>(e), watched->isWidgetType(), [this] {
        Window* active = activeWindow();
        return active ? active->handle() : int64_t{0};
    });
}

}  // namespace velmora::kit
