/*
 * Answers whether a StatusNotifier host is registered, either from a probe installed by a test or
 * from the watcher's IsStatusNotifierHostRegistered property on the session bus.
 */
#include "kit/system/status_notifier.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>

namespace velmora::kit {

namespace {

std::function<bool()>& probe() {
    static std::function<bool()> p;
    return p;
}

}  // namespace

void setStatusNotifierProbe(std::function<bool()> p) {
    probe() = std::move(p);
}

bool statusNotifierHostRunning() {
    if (probe()) return probe()();
    const QString platform = QGuiApplication::platformName();
    // Only xcb and the Wayland platforms ask the bus; an unreachable bus or an absent watcher also
    // gives false.
    if (platform != "xcb" && !platform.startsWith("wayland")) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                           "org.kde.StatusNotifierWatcher", bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace velmora::kit
