#include "kit/windows/window.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "kit/controls/display_text.h"
#include "kit/controls/picture.h"
#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/system/tray.h"
#include "kit/system/window_system.h"
#include "kit/windows/geometry.h"
#include "kit/windows/outer_size.h"

namespace velmora::kit {

namespace {

Qt::WindowFlags flagsFor(const WindowSpec& s) {
    // A child window is a dialog to Qt: a top-level window that Qt marks for the window manager
    // as owned by its parent, the main window.
    Qt::WindowFlags f = s.kind == WindowKind::Child ? Qt::Dialog : Qt::Window;
    if (!s.caption && !s.sizable) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (s.systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (s.systemMenu && s.minimizeBox) f |= Qt::WindowMinimizeButtonHint;
        if (s.systemMenu && s.maximizeBox) f |= Qt::WindowMaximizeButtonHint;
    }
    return f;
}

// A title bar without buttons: a window with a frame but no system menu.
bool titleBarOnly(const WindowSpec& s) {
    return (s.caption || s.sizable) && !s.systemMenu;
}

}  // namespace

Window::Window(WindowSpec def, QWidget* parent)
    : def_(std::move(def)), handle_(Kit::instance().newHandle()) {
    form_ = new FormWidget(*this, parent, flagsFor(def_));
    if (def_.topmost) windowsystem::keepAbove(form_);
    // The system's close request reaches such a window (Alt+F4) although it shows no buttons.
    if (titleBarOnly(def_)) windowsystem::allowCloseWithoutButtons(form_, def_.sizable);
    form_->setWindowTitle(displayText(def_.title));
    form_->move(def_.col, def_.row);
    form_->resize(def_.width, def_.height);
    if (!def_.sizable) form_->setFixedSize(def_.width, def_.height);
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

Window::~Window() {
    controls_.clear();
    tray_.reset();
    if (form_) delete form_.data();
}

Control* Window::add(std::unique_ptr<Control> c) {
    Control* raw = c.get();
    byName_[nameKey(raw->name())] = raw;
    controls_.push_back(std::move(c));
    Kit::instance().registerControl(*raw);
    return raw;
}

Control* Window::control(std::string_view name) const {
    auto it = byName_.find(nameKey(name));
    return it == byName_.end() ? nullptr : it->second;
}

bool Window::isBackdrop(const QWidget* w) const {
    for (const auto& c : controls_)
        if (c->kind() == ControlKind::Image && c->widget() == w) return true;
    return false;
}

void Window::addTabStop(QWidget* w) {
    w->setFocusPolicy(Qt::StrongFocus);
    if (!tabStops_.empty() && tabStops_.back()) QWidget::setTabOrder(tabStops_.back(), w);
    tabStops_.push_back(w);
}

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
    if (!form_) return;
    windowsystem::prepareHide(form_);
    form_->hide();
}

void Window::restore() {
    if (!form_) return;
    if (form_->isHidden()) {
        windowsystem::prepareNormalShow(form_);
        // Minimise then hide can leave the minimised state in Qt's books, and Qt would map the
        // window minimised again: a hidden window comes back normal whatever they say.
        form_->setWindowState(Qt::WindowNoState);
        if (QWindow* h = form_->windowHandle()) h->setWindowStates(Qt::WindowNoState);
    }
    form_->showNormal();
    form_->raise();
    form_->activateWindow();
    raiseOwnedWindows();
}

void Window::raiseOwnedWindows() {
    // The window manager may have met this window withdrawn when the windows it owns were
    // shown (the About window or the exit question opened from the notification menu while it
    // was hidden): told their owner again, it stacks them above it. A window minimised with its
    // owner comes back with it. Owners go before the windows they own.
    auto ownerOf = [](QWidget* w) {
        return w->parentWidget() ? w->parentWidget()->window() : nullptr;
    };
    std::vector<std::pair<int, QWidget*>> owned;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == form_ || !w->isVisible() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        int depth = 1;
        QWidget* top = ownerOf(w);
        for (; top && top != form_; top = ownerOf(top))
            ++depth;
        if (top) owned.emplace_back(depth, w);
    }
    std::stable_sort(owned.begin(), owned.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, w] : owned) {
        windowsystem::setOwner(w, ownerOf(w));
        if (w->isMinimized()) w->showNormal();
        w->raise();
    }
}

void Window::minimize() {
    if (form_) form_->showMinimized();
}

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

void Window::rememberFocus() {
    if (!form_) return;
    QWidget* f = form_->focusWidget();
    if (f && f != form_) rememberedFocus_ = f;
}

void Window::restoreFocus() {
    if (rememberedFocus_ && rememberedFocus_->isEnabled())
        rememberedFocus_->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::shutdown() {
    releasing_ = true;
    for (auto& c : controls_)
        c->shutdown();
    if (tray_) tray_->remove();
}

}  // namespace velmora::kit
