// The hot-key list and its four rules, for every window of the program:
//  1. Defining a hot key removes one of the same window, modifiers and key, then claims the
//     key at once for that window.
//  2. When a window of the program is deactivated, every hot key is released.
//  3. When a window receives the focus, every hot key is released, then that window's are
//     claimed again.
//  4. A claimed key that is pressed is found by its identifier. If its window is the
//     program's active window and the menu flag is clear, its action runs; otherwise the
//     error sound plays and nothing else happens.
// Keys are the program's virtual-key numbers (27 Escape) and modifier bits (1 Alt, 2 Control,
// 4 Shift, 8 the system key).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/definitions.h"

class QKeyEvent;

namespace velmora::kit {

enum Modifier { kModAlt = 1, kModControl = 2, kModShift = 4, kModWin = 8 };

struct HotKey {
    int id = 0;
    int64_t window = 0;
    int modifiers = 0;
    int key = 0;
    Action action;
    bool claimed = false;
};

class HotKeyTable {
  public:
    enum class Outcome { Ran, Beeped, Unknown };

    // Rule 1. id is the identifier the kit drew for it.
    void define(int64_t window, int modifiers, int key, Action action, int id);
    // Rule 2.
    void releaseAll();
    // Rule 3.
    void claimFor(int64_t window);
    // A window's hot keys leave the list when it is destroyed; returns their identifiers.
    std::vector<int> removeWindow(int64_t window);

    // The claimed hot key of that key, or null.
    const HotKey* claimed(int modifiers, int key) const;
    const HotKey* byId(int id) const;
    // Rule 4. beep is the error sound.
    Outcome fire(int id, int64_t activeWindow, bool menuFlag, const std::function<void()>& beep);

    const std::vector<HotKey>& all() const { return keys_; }

  private:
    std::vector<HotKey> keys_;
};

// The virtual-key number and modifier bits of a Qt key press; 0 for keys the kit does not map.
int virtualKey(const QKeyEvent& e);
int modifierBits(const QKeyEvent& e);

}  // namespace velmora::kit
