// The program's active window, and what a window's activation changes: the window that gains
// the activation claims its hot keys and gets back the focus it had, the window that loses it
// releases every hot key and remembers its focus. The foreground window is the window last
// activated or made foreground (the notification menu does that for its owner).
#pragma once

#include <cstdint>

namespace velmora::kit {

class HotKeyTable;
class Window;
class WindowRegistry;

class Foreground {
  public:
    Foreground(const WindowRegistry& registry, HotKeyTable& hotKeys)
        : registry_(registry), hotKeys_(hotKeys) {}

    // The active Qt window when it is one of the program's, null when a box or dialog is
    // active, else the foreground window.
    Window* activeWindow() const;
    void set(const Window& w);
    void activated(Window& w);
    void deactivated(Window& w);
    // A window that goes is the foreground window no longer.
    void forget(const Window& w);
    void reset() { handle_ = 0; }

  private:
    const WindowRegistry& registry_;
    HotKeyTable& hotKeys_;
    int64_t handle_ = 0;
};

}  // namespace velmora::kit
