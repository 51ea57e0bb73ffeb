// A push button that the kit draws itself: the button's face in the system colours, the
// picture (a bitmap with the transparency and 3-D colour mapping, bitmap.h) at the left,
// centred from top to bottom, and the caption to its right. A click gives it the focus and
// runs its action to its end. Without its picture the caption starts at the left edge.
#pragma once

#include <QImage>
#include <QPushButton>

#include "kit/controls/button_control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class OwnerButtonWidget : public QPushButton {
  public:
    static constexpr int kMargin = 4;  // from the left edge to the picture, and picture to text

    OwnerButtonWidget(QWidget* parent, QImage picture);
    const QImage& picture() const { return picture_; }
    QRect pictureRect() const;
    QRect captionRect() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage picture_;
};

class OwnerButtonControl : public ButtonControl {
  public:
    OwnerButtonControl(Window& owner, const OwnerButtonSpec& def);
    OwnerButtonWidget* button() const { return static_cast<OwnerButtonWidget*>(widget()); }
};

}  // namespace velmora::kit
