// A picture control. The picture is looked up by name (picture.h), scaled once with its aspect
// kept and centred in an image of the control's size filled with the button-face colour; the
// control takes that image's size. It lies beneath the other controls but the boxes
// (label_control.h) and takes no mouse input. A picture that cannot be loaded leaves the control
// empty and without size.
#pragma once

#include <QImage>
#include <QLabel>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class ImageControl : public Control {
  public:
    ImageControl(Window& owner, const ImageSpec& def);
    const QImage& image() const { return image_; }

  private:
    QImage image_;
};

}  // namespace velmora::kit
