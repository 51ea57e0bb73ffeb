// Every window of the program by name and by handle, every control by handle, the window being
// defined and the main window. A released window leaves the name list at once but lives on
// until its widget is gone, since the widget's own events may still reach it.
#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/definitions.h"

class QWidget;

namespace velmora::kit {

class Control;
class Tooltip;
class Window;

class WindowRegistry {
  public:
    WindowRegistry();
    ~WindowRegistry();

    // Creates the window and makes it the one being defined; null when its name is empty or in
    // use, or when it is a second main window. A child window's widget is the main window's.
    Window* add(WindowSpec def);
    void endDefinition() { defining_ = nullptr; }
    Window* defining() const { return defining_; }
    Window* main() const { return main_; }

    // The window of that name, or the window being defined when name is empty.
    Window* byName(std::string_view name) const;
    Window* byHandle(int64_t handle) const;
    // The window whose widget that is, or null.
    Window* byForm(const QWidget* form) const;
    // Every window in the name list, in name order.
    std::vector<Window*> all() const;

    void registerControl(Control& c);
    Control* controlByHandle(int64_t handle) const;
    Tooltip* tooltipByHandle(int64_t handle) const;
    // The handle of every timer of the windows in the name list, window by window in name order.
    std::vector<int64_t> timerHandles() const;

    // Drops the window's controls, and the window as the main one or the one being defined.
    void forget(Window& w);
    // Takes the window out of the name list, hides its widget and destroys it from the message
    // loop; the window object goes once the widget is gone. context is the object the clean-up
    // runs in.
    void retire(Window& w, QObject* context);

    // Forgets every window at once.
    void clear();

  private:
    std::map<std::string, std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> graveyard_;
    std::map<int64_t, Control*> controls_;
    Window* defining_ = nullptr;
    Window* main_ = nullptr;
};

}  // namespace velmora::kit
