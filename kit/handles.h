// What stands behind a handle the kit handed out, for the program's native wrappers, which
// reach windows and controls by handle rather than by name.
#pragma once

#include <cstdint>

class QWidget;

namespace velmora::kit {

// A window's form or a control's widget; null for any other handle, 0 among them. `isControl`,
// when given, tells which of the two it is.
QWidget* widgetByHandle(int64_t handle, bool* isControl = nullptr);

// Whether the handle is one of a window, a control or a tooltip that the kit knows now.
bool isKitHandle(int64_t handle);

}  // namespace velmora::kit
