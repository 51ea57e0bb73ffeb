/*
 * Wraps a program window around a FormWidget, building it from a WindowSpec. It keeps the window's
 * controls, a name index over them and an ordered list of tab stops, and handles showing, placing,
 * activating and remembering focus. The constructor sets flags, title, position, size, background
 * and icon, and makes a tray icon only when the spec names one. shutdown() shuts the controls down
 * while the window is marked as releasing; the destructor then frees the controls, the tray icon
 * and the form, in that order.
 */
#include "kit/window.h"

#include <QGuiApplication>
#include <QScreen>

#include "kit/geometry.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/outer_size.h"
#include "kit/picture.h"
#include "kit/text.h"
#include "kit/tooltip.h"
#include "kit/tray.h"

namespace velmora::kit {

namespace {

// A window with neither caption nor sizing border gets no frame at all. The other buttons come
// only with systemMenu: caption with systemMenu false gives a title bar without a close button.
Qt::WindowFlags flagsFor(const WindowSpec& s) {
    Qt::WindowFlags f = Qt::Window;
    if (!s.caption && !s.sizable) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (s.systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (s.systemMenu && s.minimizeBox) f |= Qt::WindowMinimizeButtonHint;
        if (s.systemMenu && s.maximizeBox) f |= Qt::WindowMaximizeButtonHint;
    }
    if (s.topmost) f |= Qt::WindowStaysOnTopHint;
    return f;
}

}  // namespace

Window::Window(WindowSpec def, QWidget* parent)
    : def_(std::move(def)), handle_(Kit::instance().newHandle()) {
    form_ = new FormWidget(*this, parent, flagsFor(def_));
    form_->setWindowTitle(displayText(def_.title));
    form_->move(def_.col, def_.row);
    form_->resize(def_.width, def_.height);
    if (!def_.sizable) form_->setFixedSize(def_.width, def_.height);
    // Only a framed window needs its inner area shrunk so that width and height stay the outer
    // size.
    if (def_.caption || def_.sizable)
        keepOuterSize(form_, QSize(def_.width, def_.height), !def_.sizable);
    if (def_.background) {
        QPalette pal = form_->palette();
        pal.setColor(QPalette::Window,
                     QColor(def_.background->r, def_.background->g, def_.background->b));
        form_->setPalette(pal);
        form_->setAutoFillBackground(true);
    }
    if (!def_.icon.empty()) {
        QIcon icon = findIcon(def_.icon);
        if (!icon.isNull()) form_->setWindowIcon(icon);
    }
    tooltip_ = std::make_unique<Tooltip>(Kit::instance().newHandle());
    if (!def_.notifyIcon.empty()) tray_ = std::make_unique<TrayIcon>(*this);
}

// The form is deleted last, after the controls and tray icon made for this window.
Window::~Window() {
    controls_.clear();
    tray_.reset();
    if (form_) delete form_.data();
}

// A second control with the same name key replaces the first in the name index, but both stay
// owned in controls_.
Control* Window::add(std::unique_ptr<Control> c) {
    Control* raw = c.get();
    byName_[nameKey(raw->name())] = raw;
    controls_.push_back(std::move(c));
    Kit::instance().registerControl(*raw);
    return raw;
}

// Looks up through nameKey, so it matches the same spellings that add() stored; null for an
// unknown name.
Control* Window::control(std::string_view name) const {
    auto it = byName_.find(nameKey(name));
    return it == byName_.end() ? nullptr : it->second;
}

bool Window::isBackdrop(const QWidget* w) const {
    for (const auto& c : controls_)
        if (c->kind() == ControlKind::Image && c->widget() == w) return true;
    return false;
}

// Each new stop is chained after the previous one, so tab order follows the order of adding.
void Window::addTabStop(QWidget* w) {
    w->setFocusPolicy(Qt::StrongFocus);
    if (!tabStops_.empty() && tabStops_.back()) QWidget::setTabOrder(tabStops_.back(), w);
    tabStops_.push_back(w);
}

// Does nothing when a child already has focus; otherwise focuses the first enabled stop and
// records it for restoreFocus().
void Window::focusFirstTabStopIfNone() {
    if (!form_) return;
    QWidget* f = form_->focusWidget();
    if (f && f != form_) return;
    for (auto& w : tabStops_)
        if (w && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            rememberedFocus_ = w;
            return;
        }
}

void Window::show() {
    if (form_) form_->show();
}

void Window::hide() {
    if (form_) form_->hide();
}

void Window::restore() {
    if (!form_) return;
    form_->showNormal();
    form_->raise();
    form_->activateWindow();
}

void Window::minimize() {
    if (form_) form_->showMinimized();
}

// Centres by the spec's size, not the current one: width 400 on a 1920-wide screen gives x 760,
// plus the screen's own origin.
void Window::center() {
    if (!form_) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    const QPoint at = centredOrigin(QSize(def_.width, def_.height), whole.size());
    form_->move(whole.topLeft() + at);
    form_->raise();
}

void Window::activate() {
    if (!form_) return;
    if (form_->isHidden()) form_->show();
    form_->raise();
    form_->activateWindow();
}

// Focus on the form itself is not recorded, so the previous remembered widget stays.
void Window::rememberFocus() {
    if (!form_) return;
    QWidget* f = form_->focusWidget();
    if (f && f != form_) rememberedFocus_ = f;
}

void Window::restoreFocus() {
    if (rememberedFocus_ && rememberedFocus_->isEnabled())
        rememberedFocus_->setFocus(Qt::ActiveWindowFocusReason);
}

// Marks the window as releasing before the controls shut down, so a close event arriving meanwhile
// is accepted.
void Window::shutdown() {
    releasing_ = true;
    for (auto& c : controls_)
        c->shutdown();
    if (tray_) tray_->remove();
}

}  // namespace velmora::kit
