// A control of a window, addressed by its name. Each kind answers the properties and methods
// it knows; the rest read as nothing and do nothing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/property_value.h"

namespace velmora::kit {

class Window;

enum class ControlKind {
    Label,
    Image,
    PictureButton,
    Slider,
    Player,
    Timer,
    Hyperlink,
    Tab,
    Browse,
    OwnerButton
};

class Control {
  public:
    Control(Window& owner, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    int64_t handle() const { return handle_; }
    Window& owner() const { return owner_; }

    // The control's widget, or null for controls without one (timer, media control).
    QWidget* widget() const { return widget_; }

    // Property and method names are matched without regard to case. The base answers
    // "Enabled" and "Visible" and the methods "SetFocus", "Refresh", "Show" and "Hide"; any
    // other name does nothing and is reported as unknown (kit/seams.h).
    virtual Value get(std::string_view property);
    virtual void set(std::string_view property, const Value& v);
    virtual Value call(std::string_view method, const std::vector<Value>& args);

    // Called when the window is released: timers stop, media closes.
    virtual void shutdown() {}

  protected:
    void setWidget(QWidget* w);
    // Reports the property or method `name` that this control does not have.
    void reportUnknown(const char* what, std::string_view name) const;

  private:
    Window& owner_;
    std::string name_;
    ControlKind kind_;
    int64_t handle_;
    QPointer<QWidget> widget_;
};

}  // namespace velmora::kit
