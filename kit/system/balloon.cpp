/*
 * Shows a notice through the main window's tray icon, refusing when there is no window, no icon or
 * no system tray; the result lets callers fall back to another output.
 */
#include "kit/system/balloon.h"

#include <QSystemTrayIcon>

#include "kit/system/tray.h"
#include "kit/windows/window.h"

namespace velmora::kit {

bool showBalloon(Window* mainWindow, const std::string& title, const std::string& text) {
    if (!mainWindow || !mainWindow->tray() || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    mainWindow->tray()->showMessage(title, text);
    return true;
}

}  // namespace velmora::kit
