// A window's notification-area icon and its pop-up menu. The right button on the icon opens
// the menu at the cursor, after making the owner window the program's foreground window; the
// left button and a double click run the window's actions for them (the main window has none).
// A chosen item posts its command, matched to the item by its identifier; highlighting an item
// sets the menu flag.
//
// The menu closes as the user closes it: by a choice, by Escape or by a click beside it. The
// window manager may answer the very click that opened the menu by moving the input focus (to
// the notification area's own window), and Qt closes an open pop-up menu when the focus leaves
// the program's windows; on a busy machine that move comes after the menu has opened. A menu
// closed so, before the user has pressed a key or a mouse button in it, opens again where it
// was, a few times at most.
//
// Under a D-Bus notification host the menu is handed to the icon instead: the host shows it
// where the user clicked, which the program itself cannot know there (on Wayland no client
// learns where the pointer is).
//
// Whether a notification area runs at all is watched on request (watchArea): without one the
// owner window is shown rather than left hidden, as nothing else could bring it back.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/definitions.h"
#include "kit/system/notify_area.h"

namespace velmora::kit {

class Window;

struct MenuItem {
    int id = 0;  // 0 for a separator
    std::string caption;
    Action action;
    QAction* qaction = nullptr;
};

class TrayIcon {
  public:
    explicit TrayIcon(Window& owner);
    ~TrayIcon();

    void addItem(const std::string& caption, Action action, int id);
    void addSeparator();
    const std::vector<MenuItem>& items() const { return items_; }
    const MenuItem* item(int id) const;
    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* icon() const { return icon_.get(); }

    // What a mouse event on the icon does.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // A command from the menu: clears the menu flag and runs the item's action.
    void command(int id);
    void showMessage(const std::string& title, const std::string& text);
    // Removes the icon from the notification area.
    void remove();

    // Watches from now on whether a notification area runs (notify_area.h); report gets one
    // line for the answer at the start and one when an area appears later. Without an area the
    // owner window is shown in its normal state at its place.
    struct AreaWatch {
        std::chrono::milliseconds wait{1000};
        std::function<bool()> isPresent = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
        std::function<void(const std::string& line)> report;
    };
    void watchArea(AreaWatch settings);
    void stopWatchingArea();
    // True from the moment the watch found no notification area until one appears.
    bool areaMissing() const;
    // Whether the menu is handed to a D-Bus notification host.
    bool menuThroughHost() const { return menuThroughHost_; }

  private:
    void openMenu(QPoint at);
    void menuClosed();

    static constexpr int kMaxReopens = 3;
    Window& owner_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    std::vector<MenuItem> items_;
    std::unique_ptr<QObject> menuWatcher_;  // notes the user's presses in the open menu
    std::unique_ptr<NotifyAreaWatch> areaWatch_;
    bool menuThroughHost_ = false;
    QPoint menuAt_;
    bool menuTouched_ = false;
    int reopens_ = 0;
};

}  // namespace velmora::kit
