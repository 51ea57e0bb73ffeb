/*
 * Builds a window's tray icon and its QMenu, and routes icon clicks, menu choices and menu closes.
 * A triggered item posts its id to the kit; command(id) looks that id up in items_ and runs the
 * item's action. Without a D-Bus host the program pops the menu up itself, and menuClosed()
 * reopens it at most kMaxReopens times unless PressWatcher has seen a press. With a host the menu
 * is handed to the icon and is never reopened.
 */
#include "kit/system/tray.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include "kit/controls/display_text.h"
#include "kit/controls/picture.h"
#include "kit/kit.h"
#include "kit/system/status_notifier.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

// Calls back for every key or mouse-button press that reaches the watched menu; in a pop-up
// menu that is every press the user makes, in the menu or beside it.
class PressWatcher : public QObject {
  public:
    explicit PressWatcher(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
            e->type() == QEvent::MouseButtonDblClick)
            pressed_();
        // The event still passes on, so the menu handles the press as usual.
        return QObject::eventFilter(watched, e);
    }

  private:
    std::function<void()> pressed_;
};

}  // namespace

TrayIcon::TrayIcon(Window& owner) : owner_(owner) {
    // Asked just before the icon is made, when Qt asks it too and decides how to show the icon.
    menuThroughHost_ = statusNotifierHostRunning();
    icon_ = std::make_unique<QSystemTrayIcon>();
    // A missing or unreadable icon file registers the icon without a picture.
    QIcon pic = findIcon(owner.definition().notifyIcon);
    if (pic.isNull()) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        pic = QIcon(blank);
    }
    icon_->setIcon(pic);
    icon_->setToolTip(displayText(owner.definition().notifyTooltip));
    menu_ = std::make_unique<QMenu>();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason r) { handleActivation(r); });
    // Any hover over an item sets the kit's menu flag; command() clears it.
    QObject::connect(menu_.get(), &QMenu::hovered, [] { Kit::instance().setMenuFlag(); });
    // Any press marks the open menu as touched, which stops menuClosed() from reopening it.
    menuWatcher_ = std::make_unique<PressWatcher>([this] { menuTouched_ = true; });
    menu_->installEventFilter(menuWatcher_.get());
    QObject::connect(menu_.get(), &QMenu::aboutToHide, [this] { menuClosed(); });
    if (menuThroughHost_) {
        // With a host the host shows the menu, so handleActivation() does not pop it up and
        // menuClosed() never reopens it.
        icon_->setContextMenu(menu_.get());
        QObject::connect(menu_.get(), &QMenu::aboutToShow,
                         [this] { Kit::instance().setForeground(owner_); });
    }
    icon_->show();
}

TrayIcon::~TrayIcon() {
    remove();
}

void TrayIcon::addItem(const std::string& caption, Action action, int id) {
    QAction* a = menu_->addAction(displayText(caption));
    // Connected with menu_ as context, so the connection ends when the menu is destroyed.
    QObject::connect(a, &QAction::triggered, menu_.get(), [id] {
        // The item sends its command to the window; it runs from the message loop.
        Kit::instance().postCommand(id);
    });
    items_.push_back(MenuItem{id, caption, std::move(action), a});
}

void TrayIcon::addSeparator() {
    // Separators take id 0, which item() never matches.
    items_.push_back(MenuItem{0, "", {}, menu_->addSeparator()});
}

const MenuItem* TrayIcon::item(int id) const {
    for (const auto& i : items_)
        if (i.id == id && id != 0) return &i;
    return nullptr;
}

void TrayIcon::handleActivation(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Context:
            Kit::instance().setForeground(owner_);
            if (menuThroughHost_) break;  // the host shows the menu at the click
            // Each right click starts a fresh count of reopens.
            reopens_ = 0;
            openMenu(QCursor::pos());
            break;
        case QSystemTrayIcon::Trigger:
            if (owner_.definition().onNotifyClick) owner_.definition().onNotifyClick();
            break;
        case QSystemTrayIcon::DoubleClick:
            if (owner_.definition().onNotifyDblClick) owner_.definition().onNotifyDblClick();
            break;
        default:
            break;
    }
}

void TrayIcon::openMenu(QPoint at) {
    menuAt_ = at;
    menuTouched_ = false;
    menu_->popup(at);
}

void TrayIcon::menuClosed() {
    // Example: after a right click reopens_ is 0; three closes without a press reopen the menu
    // with reopens_ at 1, 2 and 3, and the fourth close leaves it shut.
    if (menuThroughHost_ || menuTouched_ || reopens_ >= kMaxReopens) return;
    ++reopens_;
    // Once the focus change that closed it has been handled.
    QTimer::singleShot(0, menu_.get(), [this] {
        // During the wait the user may have pressed a key or button, or the menu may already be
        // showing again.
        if (!menuTouched_ && !menu_->isVisible()) openMenu(menuAt_);
    });
}

void TrayIcon::command(int id) {
    const MenuItem* i = item(id);
    // An id of 0, or one with no item, does nothing.
    if (!i) return;
    Kit::instance().clearMenuFlag();
    Action a = i->action;
    if (a) a();
}

void TrayIcon::showMessage(const std::string& title, const std::string& text) {
    if (icon_) icon_->showMessage(displayText(title), displayText(text));
}

void TrayIcon::watchArea(AreaWatch settings) {
    const std::string platform = QGuiApplication::platformName().toStdString();
    // This text goes into the "present" report only.
    const std::string host = menuThroughHost_ ? ", through a D-Bus host" : "";
    auto report = [r = settings.report](const std::string& line) {
        if (r) r(line);
    };
    NotifyAreaWatch::Events events;
    events.present = [=] {
        report("notification area found (" + platform + " platform" + host +
               "): the main window starts hidden behind its icon");
    };
    events.missing = [this, platform, report] {
        report("no notification area (" + platform +
               " platform): the main window stays shown and minimises to the task bar");
        // Without an area the icon cannot bring the owner back, so the owner is shown again.
        owner_.restore();
    };
    events.appeared = [report] {
        report(
            "a notification area has appeared: the main window hides behind its icon again "
            "when minimised");
    };
    areaWatch_ = std::make_unique<NotifyAreaWatch>(std::move(settings.isPresent), settings.wait,
                                                   std::move(events));
}

void TrayIcon::stopWatchingArea() {
    if (areaWatch_) areaWatch_->stop();
}

bool TrayIcon::areaMissing() const {
    // False before watchArea() is called.
    return areaWatch_ && areaWatch_->state() == NotifyAreaWatch::State::Missing;
}

void TrayIcon::remove() {
    stopWatchingArea();
    // Marked as touched so that the aboutToHide from the hide below does not reopen the menu.
    menuTouched_ = true;  // closed by the program: it stays closed
    if (menu_) menu_->hide();
    if (icon_) icon_->hide();
}

}  // namespace velmora::kit
