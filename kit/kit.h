// The kit's state and the calls the rest of the kit makes on it: the windows of the program
// (kept in a WindowRegistry), the keyboard (a KeyWatch: hot keys, the menu flag, Escape), the
// active window (Foreground), the hand cursor, menu commands, release, activation and the
// message loops (a LoopStack). One instance for the process; everything runs on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/controls/hand_cursor.h"
#include "kit/definitions.h"
#include "kit/ids.h"
#include "kit/loops/hotkeys.h"
#include "kit/loops/key_watch.h"
#include "kit/loops/loops.h"
#include "kit/windows/foreground.h"
#include "kit/windows/window_registry.h"

class QPushButton;

namespace velmora::kit {

class Control;
class Tooltip;
class Window;

class Kit : public QObject {
  public:
    static constexpr int kMaxCommandId = 65000;
    static constexpr int kMaxHotKeyId = 49151;

    static Kit& instance();

    int64_t newHandle() { return nextHandle_++; }
    int newCommandId() { return ids_.draw(kMaxCommandId); }
    int newHotKeyId() { return ids_.draw(kMaxHotKeyId); }

    // Definition. A window that cannot be defined (a name already in use) is reported in the
    // "Error!" box and yields null.
    Window* defineWindow(WindowSpec def);
    void endWindow() { registry_.endDefinition(); }
    Window* defining() const { return registry_.defining(); }
    // The window of that name, or the window being defined when name is empty.
    Window* window(std::string_view name) const;
    Window* windowByHandle(int64_t handle) const;
    Window* mainWindow() const { return registry_.main(); }
    Control* controlByHandle(int64_t handle) const;
    Tooltip* tooltipByHandle(int64_t handle) const;
    void registerControl(Control& c);

    // Hot keys and the menu flag.
    void defineHotKey(Window& w, int modifiers, int key, Action action);
    HotKeyTable& hotKeys() { return keys_.hotKeys(); }
    bool menuFlag() const { return keys_.menuFlag(); }
    void setMenuFlag() { keys_.setMenuFlag(); }
    void clearMenuFlag() { keys_.clearMenuFlag(); }

    // The program's active window: the active Qt window when it is one of the program's,
    // null when a box or dialog is active, else the window last made foreground (the
    // notification menu does that for its owner).
    Window* activeWindow() const { return foreground_.activeWindow(); }
    void setForeground(Window& w) { foreground_.set(w); }
    void windowActivated(Window& w) { foreground_.activated(w); }
    void windowDeactivated(Window& w) { foreground_.deactivated(w); }
    // A close request from the system: ignored while Escape is held down, else the window's
    // close action (release when it has none).
    void closeRequested(Window& w);
    // Posts a menu command; it runs from the message loop.
    void postCommand(int id);
    void runCommand(int id);
    // Shows a balloon at the main window's notification-area icon; false when there is no
    // notification area.
    bool showBalloon(const std::string& title, const std::string& text);

    // The hand cursor on every push button of the program, from now on.
    void setHandCursor() { handCursor_.turnOn(registry_.all()); }
    void styleButton(QPushButton* b) const { handCursor_.style(b); }

    // Release. A secondary window: its release action, its icon, hot keys and timers go, it
    // leaves the name list at once and its widget is destroyed from the message loop, which
    // ends the loop that waits for it. The main window: every window's release action and icon,
    // every hot key, the release hook (the program closes its tables there), then the end of
    // the process with exit code 0.
    void release(Window& w);
    void releaseAll();
    void setReleaseHook(Action hook) { releaseHook_ = std::move(hook); }
    // The error stop: timers stopped and hot keys released, no window touched otherwise.
    void stopTimersAndHotKeys();

    // Activation: each named window not yet activated is shown, messages are handled, the
    // init actions run and each gets its first tab stop focused; then, unless noWait, the main
    // loop runs when the main window is among them, else a loop until they are all destroyed.
    void activate(const std::vector<std::string>& names, bool noWait);

    // Loops. processMessages handles what is pending and the timer ticks that are due, and never
    // waits.
    void processMessages();
    void messageLoop();
    void runUntilDestroyed(const std::vector<Window*>& windows);
    void quitInnermostLoop();
    int loopDepth() const { return loops_.depth(); }

    // Forgets every window at once, without release actions; for tests and teardown.
    void reset();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Kit();
    void ensureFilter();
    void forget(Window& w);

    int64_t nextHandle_ = 0x1000;
    IdPool ids_;
    WindowRegistry registry_;
    KeyWatch keys_;
    Foreground foreground_{registry_, keys_.hotKeys()};
    HandCursor handCursor_;
    bool filterInstalled_ = false;
    bool releasingAll_ = false;
    Action releaseHook_;
    LoopStack loops_;
};

}  // namespace velmora::kit
