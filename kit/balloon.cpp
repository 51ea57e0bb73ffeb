/*
 * Shows a message from the main window's tray icon; false, showing nothing, when window, icon or
 * system tray is missing.
 */
#include "kit/balloon.h"

#include <QSystemTrayIcon>

#include "kit/tray.h"
#include "kit/window.h"

namespace velmora::kit {

bool showBalloon(Window* mainWindow, const std::string& title, const std::string& text) {
    if (!mainWindow || !mainWindow->tray() || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    mainWindow->tray()->showMessage(title, text);
    return true;
}

}  // namespace velmora::kit
