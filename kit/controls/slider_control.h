// A slider with whole-number positions. It reports each step of a movement (the change action)
// apart from the end of the movement: the mouse released after a press on it, the release of a
// key that moved it, or one wheel turn. "Value" is the position.
#pragma once

#include <QSlider>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class SliderWidget : public QSlider {
  public:
    SliderWidget(Qt::Orientation o, QWidget* parent, Action onEnd);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void endOfMovement();
    Action onEnd_;
    bool pressed_ = false;
    int movingKey_ = 0;
};

class SliderControl : public Control {
  public:
    SliderControl(Window& owner, const SliderSpec& def);
    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

}  // namespace velmora::kit
