/*
 * Loads the named picture once into an image sized for the control, either stretched to fill the
 * box or fitted by pictureInBox, and shows it in a label that ignores the mouse.
 */
#include "kit/controls/image_control.h"

#include <QApplication>
#include <QPixmap>

#include "kit/controls/label_control.h"
#include "kit/controls/picture.h"
#include "kit/windows/window.h"

namespace velmora::kit {

ImageControl::ImageControl(Window& owner, const ImageSpec& def)
    : Control(owner, def.name, ControlKind::Image) {
    auto* l = new QLabel(owner.form());
    setWidget(l);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QImage picture = findPicture(def.picture);
    const QSize box(def.width, def.height);
    if (def.stretch && !picture.isNull() && !box.isEmpty())
        image_ = picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
        image_ = pictureInBox(picture, box, QApplication::palette().color(QPalette::Button));
    l->setGeometry(def.col, def.row, image_.width(), image_.height());
    if (!image_.isNull()) l->setPixmap(QPixmap::fromImage(image_));
    l->lower();
    // Lowering the picture puts it at the bottom, and lowering the boxes afterwards puts them back
    // beneath it.
    lowerBoxes(owner);
    l->show();
}

}  // namespace velmora::kit
