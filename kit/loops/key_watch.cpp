#include "kit/loops/key_watch.h"

#include <QKeyEvent>

#include "kit/seams.h"

namespace velmora::kit {

bool KeyWatch::escapeDown() const {
    // The key's state when the request arrives. A release can reach no window of the program
    // (the box that Escape answered is gone by then), so the key events seen are only the
    // answer where the window system cannot be asked.
    if (const std::optional<bool> real = keyDown(kEscapeKey)) return *real;
    return escapeHeld_;
}

bool KeyWatch::keyEvent(const QKeyEvent& k, bool toWidget,
                        const std::function<int64_t()>& activeWindow) {
    if (k.key() == Qt::Key_Escape) escapeHeld_ = k.type() == QEvent::KeyPress;
    if (k.type() != QEvent::KeyPress || !toWidget) return false;
    const HotKey* hk = hotKeys_.claimed(modifierBits(k), virtualKey(k));
    if (!hk) return false;
    if (k.isAutoRepeat()) return true;
    hotKeys_.fire(hk->id, activeWindow(), menuFlag_, [] { beep(); });
    return true;
}

void KeyWatch::reset() {
    hotKeys_ = HotKeyTable();
    menuFlag_ = escapeHeld_ = false;
}

}  // namespace velmora::kit
