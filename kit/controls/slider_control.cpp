/*
 * Wraps QSlider to report the end of a movement apart from its steps. A movement ends when the
 * mouse is released after a press with no button still held, when the key that moved the slider is
 * released (not by auto-repeat), or when a wheel event changes the value. SliderControl orders the
 * spec's bounds, sets the steps and the starting value, sends every value change to the change
 * action, and exposes the position as "Value".
 */
#include "kit/controls/slider_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "kit/controls/fonts.h"
#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {
// Only these keys count as moving the slider, so releasing any other key ends no movement.
bool movesSlider(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}
}  // namespace

SliderWidget::SliderWidget(Qt::Orientation o, QWidget* parent, Action onEnd)
    : QSlider(o, parent), onEnd_(std::move(onEnd)) {}

void SliderWidget::endOfMovement() {
    // The action is called through a local copy, not through the member.
    Action a = onEnd_;
    if (a) a();
}

void SliderWidget::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    QSlider::mousePressEvent(e);
}

void SliderWidget::mouseReleaseEvent(QMouseEvent* e) {
    QSlider::mouseReleaseEvent(e);
    // buttons() on a release lists the buttons still held, so the movement ends only when none of
    // the three remain pressed.
    if (pressed_ && !(e->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
        pressed_ = false;
        endOfMovement();
    }
}

void SliderWidget::keyPressEvent(QKeyEvent* e) {
    // Any other key leaves the remembered moving key as it was.
    if (movesSlider(e->key())) movingKey_ = e->key();
    QSlider::keyPressEvent(e);
}

void SliderWidget::keyReleaseEvent(QKeyEvent* e) {
    QSlider::keyReleaseEvent(e);
    // Auto-repeat releases and releases of any other key do not end the movement.
    if (!e->isAutoRepeat() && movingKey_ != 0 && e->key() == movingKey_) {
        movingKey_ = 0;
        endOfMovement();
    }
}

void SliderWidget::wheelEvent(QWheelEvent* e) {
    const int before = value();
    QSlider::wheelEvent(e);
    // A wheel turn at the end of the range leaves the value unchanged and so reports no end.
    if (value() != before) endOfMovement();
}

SliderControl::SliderControl(Window& owner, const SliderSpec& def)
    : Control(owner, def.name, ControlKind::Slider) {
    auto* s = new SliderWidget(def.vertical ? Qt::Vertical : Qt::Horizontal, owner.form(),
                               def.onEndMovement);
    setWidget(s);
    s->setGeometry(def.col, def.row, def.width, def.height);
    // Bounds given the wrong way round are swapped: minimum 10 and maximum 0 give the range 0..10.
    const int lo = std::min(def.minimum, def.maximum), hi = std::max(def.minimum, def.maximum);
    s->setRange(lo, hi);
    s->setSingleStep(1);
    // The page step is a fifth of the range, at least 1: 0..100 gives 20, and 0..3 gives 1.
    s->setPageStep(std::max(1, (hi - lo) / 5));
    // Without a given value the slider starts in the middle, truncated: 0..10 starts at 5, and
    // 0..9 at 4.
    s->setValue(def.value ? *def.value : lo + (hi - lo) / 2);
    if (def.ticks) {
        s->setTickPosition(def.vertical ? QSlider::TicksRight : QSlider::TicksBelow);
        s->setTickInterval(1);
    }
    applyColours(s, std::nullopt, def.background);
    owner.addTabStop(s);
    owner.tooltip().add(s, def.tooltip);
    if (def.onChange) {
        Action change = def.onChange;
        // Connected after the starting value is set, so construction runs no change action. Later
        // values set through "Value" do run it.
        QObject::connect(s, &QSlider::valueChanged, s, [change](int) { change(); });
    }
    s->show();
}

Value SliderControl::get(std::string_view property) {
    if (nameKey(property) == "VALUE")
        return slider() ? Value(static_cast<int64_t>(slider()->value())) : Value();
    return Control::get(property);
}

void SliderControl::set(std::string_view property, const Value& v) {
    if (nameKey(property) == "VALUE") {
        // QSlider keeps the value inside its range, so an out-of-range number lands on the nearer
        // bound.
        if (slider()) slider()->setValue(static_cast<int>(asInt(v)));
        return;
    }
    Control::set(property, v);
}

}  // namespace velmora::kit
