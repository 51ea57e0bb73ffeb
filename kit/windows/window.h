// A window of the program: its settings, its Qt widget, its controls by name in creation
// order, its tooltip control and its notification-area icon. The window methods ("Hide",
// "Restore", "MINIMIZE", "Center", ...) act here; releasing and the loops are the kit's.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/controls/control.h"
#include "kit/definitions.h"
#include "kit/windows/form_widget.h"

namespace velmora::kit {

class Tooltip;
class TrayIcon;

class Window {
  public:
    // REQUIRES: a QApplication exists. parent is the main window's widget for a child window.
    Window(WindowSpec def, QWidget* parent);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowSpec& definition() const { return def_; }
    const std::string& name() const { return def_.name; }
    int64_t handle() const { return handle_; }
    bool isMain() const { return def_.kind == WindowKind::Main; }
    FormWidget* form() const { return form_; }
    Tooltip& tooltip() const { return *tooltip_; }
    TrayIcon* tray() const { return tray_.get(); }

    // Controls.
    Control* add(std::unique_ptr<Control> c);
    Control* control(std::string_view name) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    // Whether w is a picture control that lies beneath the others and takes no mouse input.
    bool isBackdrop(const QWidget* w) const;

    // The tab stops in creation order; the first gets the focus when none has it.
    void addTabStop(QWidget* w);
    void focusFirstTabStopIfNone();

    // Window methods.
    void show();
    void hide();
    void restore();
    void minimize();
    void center();
    void activate();

    // The focus remembered on deactivation and given back when the window is active again.
    void rememberFocus();
    void restoreFocus();

    bool activated() const { return activated_; }
    void setActivated() { activated_ = true; }
    bool releasing() const { return releasing_; }
    // Stops every control and removes the notification-area icon; the widget is deleted later.
    void shutdown();

  private:
    // The shown windows that this one owns, directly or through another, above it again.
    void raiseOwnedWindows();

    WindowSpec def_;
    int64_t handle_;
    QPointer<FormWidget> form_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::string, Control*> byName_;
    std::vector<QPointer<QWidget>> tabStops_;
    std::unique_ptr<Tooltip> tooltip_;
    std::unique_ptr<TrayIcon> tray_;
    QPointer<QWidget> rememberedFocus_;
    bool activated_ = false;
    bool releasing_ = false;
};

}  // namespace velmora::kit
