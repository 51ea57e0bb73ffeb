/*
 * Maps a handle the kit issued back to its Qt widget, trying windows before controls, and tests
 * whether a handle is known at all.
 */
#include "kit/handles.h"

#include "kit/controls/control.h"
#include "kit/kit.h"
#include "kit/windows/window.h"

namespace velmora::kit {

QWidget* widgetByHandle(int64_t handle, bool* isControl) {
    if (handle == 0) return nullptr;
    Kit& k = Kit::instance();
    if (Window* w = k.windowByHandle(handle)) {
        if (isControl) *isControl = false;
        return w->form();
    }
    if (Control* c = k.controlByHandle(handle)) {
        if (isControl) *isControl = true;
        return c->widget();
    }
    return nullptr;
}

bool isKitHandle(int64_t handle) {
    if (handle == 0) return false;
    Kit& k = Kit::instance();
    // Tooltip handles count as known here, yet widgetByHandle gives null for them.
    return k.windowByHandle(handle) || k.controlByHandle(handle) || k.tooltipByHandle(handle);
}

}  // namespace velmora::kit
