/*
 * Keeps the hot-key list and turns Qt key presses into the kit's key numbers and modifier bits.
 * Each hot key is stored with its window, its identifier and a claimed flag. define, releaseAll
 * and claimFor change which entries are claimed. Lookups find a pressed key among the claimed
 * entries and then fire it by identifier.
 */
#include "kit/loops/hotkeys.h"

#include <QKeyEvent>
#include <algorithm>

namespace velmora::kit {

void HotKeyTable::define(int64_t window, int modifiers, int key, Action action, int id) {
    // Any earlier key with the same window, modifiers and key is removed first, so a window holds
    // at most one entry per combination.
    std::erase_if(keys_, [&](const HotKey& k) {
        return k.window == window && k.modifiers == modifiers && k.key == key;
    });
    keys_.push_back(HotKey{id, window, modifiers, key, std::move(action), true});
}

void HotKeyTable::releaseAll() {
    for (auto& k : keys_)
        k.claimed = false;
}

void HotKeyTable::claimFor(int64_t window) {
    // This assignment also sets claimed to false for every other window's keys, so only this
    // window's keys stay claimed.
    for (auto& k : keys_)
        k.claimed = k.window == window;
}

std::vector<int> HotKeyTable::removeWindow(int64_t window) {
    std::vector<int> ids;
    for (const auto& k : keys_)
        if (k.window == window) ids.push_back(k.id);
    std::erase_if(keys_, [&](const HotKey& k) { return k.window == window; });
    return ids;
}

const HotKey* HotKeyTable::claimed(int modifiers, int key) const {
    for (const auto& k : keys_)
        if (k.claimed && k.modifiers == modifiers && k.key == key) return &k;
    return nullptr;
}

const HotKey* HotKeyTable::byId(int id) const {
    for (const auto& k : keys_)
        if (k.id == id) return &k;
    return nullptr;
}

HotKeyTable::Outcome HotKeyTable::fire(int id, int64_t activeWindow, bool menuFlag,
                                       const std::function<void()>& beep) {
    const HotKey* k = byId(id);
    if (!k) return Outcome::Unknown;
    // A key fired while another window is active, or while the menu flag is set, only beeps.
    if (k->window != activeWindow || menuFlag) {
        if (beep) beep();
        return Outcome::Beeped;
    }
    // The action is copied before it runs, because changing the list can invalidate k while the
    // action is still running.
    Action a = k->action;  // the action may change the list
    if (a) a();
    return Outcome::Ran;
}

int virtualKey(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    // F1 through F12 map to consecutive numbers; for example F3 gives 0x70 + 2 = 0x72.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 0x70 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_End:
            return 35;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        default:
            return 0;
    }
}

int modifierBits(const QKeyEvent& e) {
    const Qt::KeyboardModifiers m = e.modifiers();
    // The bits combine; for example Control and Shift held together give 2 | 4 = 6.
    int bits = 0;
    if (m & Qt::AltModifier) bits |= kModAlt;
    if (m & Qt::ControlModifier) bits |= kModControl;
    if (m & Qt::ShiftModifier) bits |= kModShift;
    if (m & Qt::MetaModifier) bits |= kModWin;
    return bits;
}

}  // namespace velmora::kit
