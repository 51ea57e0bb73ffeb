/*
 * Gives every control its owner, name, kind and a fresh handle from the kit, and answers the
 * properties and methods all kinds share. Subclasses handle their own names and pass the rest
 * here, where any name still unmatched is reported as unknown.
 */
#include "kit/controls/control.h"

#include "kit/kit.h"
#include "kit/names.h"
#include "kit/seams.h"

namespace velmora::kit {

Control::Control(Window& owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind), handle_(Kit::instance().newHandle()) {}

Control::~Control() = default;

void Control::setWidget(QWidget* w) {
    widget_ = w;
}

void Control::reportUnknown(const char* what, std::string_view name) const {
    reportUnknownName("no " + std::string(what) + " " + std::string(name) + " of " + name_);
}

Value Control::get(std::string_view property) {
    const std::string p = nameKey(property);
    // Without a widget, Enabled reads true while Visible reads as nothing.
    if (p == "ENABLED") return widget_ ? widget_->isEnabled() : true;
    if (p == "VISIBLE") return widget_ ? Value(!widget_->isHidden()) : Value();
    reportUnknown("property", property);
    return Value();
}

void Control::set(std::string_view property, const Value& v) {
    const std::string p = nameKey(property);
    // The name is checked before the widget, so an unknown name is reported even on a control that
    // has no widget.
    if (p != "ENABLED" && p != "VISIBLE") return reportUnknown("property", property);
    if (!widget_) return;
    if (p == "ENABLED") widget_->setEnabled(asBool(v));
    if (p == "VISIBLE") widget_->setVisible(asBool(v));
}

Value Control::call(std::string_view method, const std::vector<Value>&) {
    const std::string m = nameKey(method);
    if (m != "SETFOCUS" && m != "REFRESH" && m != "SHOW" && m != "HIDE") {
        reportUnknown("method", method);
        return Value();
    }
    if (!widget_) return Value();
    if (m == "SETFOCUS")
        widget_->setFocus(Qt::OtherFocusReason);
    else if (m == "REFRESH")
        widget_->update();
    else if (m == "SHOW")
        widget_->show();
    else
        widget_->hide();
    return Value();
}

}  // namespace velmora::kit
