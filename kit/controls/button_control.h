// A push button of a window. A click is a command to the window: it clears the menu flag, gives
// the button the focus, lets the kind of button take the click, then runs the button's action
// to its end. The method "Click" clicks it.
#pragma once

#include <string>

#include "kit/controls/control.h"
#include "kit/definitions.h"

class QPushButton;

namespace velmora::kit {

class ButtonControl : public Control {
  public:
    Value call(std::string_view method, const std::vector<Value>& args) override;

  protected:
    ButtonControl(Window& owner, std::string name, ControlKind kind, Action action);
    // Gives b, the control's widget, its tooltip text and the kit's button style, and makes its
    // clicks the control's.
    void wire(QPushButton* b, const std::string& tooltip);
    // What the kind of button does with a click before the action runs; b has the focus.
    virtual void tookClick(QPushButton& b) { (void)b; }

  private:
    void clicked();

    Action action_;
};

}  // namespace velmora::kit
