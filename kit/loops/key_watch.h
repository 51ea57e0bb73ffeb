// The keyboard as the kit sees it: the hot-key list, the menu flag that keeps hot keys from
// running while a notification menu item is highlighted, and whether Escape is held down. Every
// key event of the program passes here first.
#pragma once

#include <cstdint>
#include <functional>

#include "kit/loops/hotkeys.h"

class QKeyEvent;

namespace velmora::kit {

class KeyWatch {
  public:
    HotKeyTable& hotKeys() { return hotKeys_; }
    bool menuFlag() const { return menuFlag_; }
    void setMenuFlag() { menuFlag_ = true; }
    void clearMenuFlag() { menuFlag_ = false; }

    // The Escape key's state now: the window system's answer where it can be asked, else
    // the last Escape event seen.
    bool escapeDown() const;

    // A key press or release; toWidget when it is sent to a widget. A press of a claimed hot
    // key fires it for activeWindow (the handle of the program's active window, 0 for none)
    // and is consumed; true when the event is consumed.
    bool keyEvent(const QKeyEvent& k, bool toWidget, const std::function<int64_t()>& activeWindow);

    void reset();

  private:
    static constexpr int kEscapeKey = 27;

    HotKeyTable hotKeys_;
    bool menuFlag_ = false;
    bool escapeHeld_ = false;  // the last Escape event seen was a press
};

}  // namespace velmora::kit
