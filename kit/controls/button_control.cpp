/*
 * Routes every click, from the mouse or from the "Click" method, through one path: it clears the
 * kit's menu flag, focuses the button, lets the subclass react, then runs the action.
 */
#include "kit/controls/button_control.h"

#include <QPushButton>

#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/windows/window.h"

namespace velmora::kit {

ButtonControl::ButtonControl(Window& owner, std::string name, ControlKind kind, Action action)
    : Control(owner, std::move(name), kind), action_(std::move(action)) {}

void ButtonControl::wire(QPushButton* b, const std::string& tooltip) {
    owner().tooltip().add(b, tooltip);
    Kit::instance().styleButton(b);
    QObject::connect(b, &QPushButton::clicked, b, [this] { clicked(); });
}

void ButtonControl::clicked() {
    Kit::instance().clearMenuFlag();
    if (auto* b = qobject_cast<QPushButton*>(widget())) {
        b->setFocus(Qt::MouseFocusReason);
        tookClick(*b);
    }
    // The action is copied before it runs, so it runs to its end even if it reassigns action_ or
    // destroys this control.
    Action a = action_;
    if (a) a();
}

Value ButtonControl::call(std::string_view method, const std::vector<Value>& args) {
    if (nameKey(method) == "CLICK") {
        clicked();
        return Value();
    }
    return Control::call(method, args);
}

}  // namespace velmora::kit
