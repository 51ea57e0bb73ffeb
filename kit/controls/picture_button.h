// A push button showing a bitmap (loaded with the transparency and 3-D colour mapping,
// bitmap.h), centred on its face and cut at its edges. A click gives it the focus and the
// default look, then runs its action to its end. Without its bitmap it is blank and still
// works.
#pragma once

#include <QImage>
#include <QPushButton>

#include "kit/controls/button_control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class PictureButtonWidget : public QPushButton {
  public:
    PictureButtonWidget(QWidget* parent, QImage bitmap);
    const QImage& bitmap() const { return bitmap_; }
    // Where the bitmap stands on the face: centred, offsets truncated toward zero.
    QPoint bitmapOrigin() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage bitmap_;
};

class PictureButtonControl : public ButtonControl {
  public:
    PictureButtonControl(Window& owner, const ImageButtonSpec& def);
    PictureButtonWidget* button() const { return static_cast<PictureButtonWidget*>(widget()); }

  private:
    void tookClick(QPushButton& b) override;
};

}  // namespace velmora::kit
