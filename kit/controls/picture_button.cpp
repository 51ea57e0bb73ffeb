/*
 * Paints the style's whole push button with text and icon cleared, then the bitmap centred and
 * clipped, shifted one pixel while the button is down, then the caption centred over it.
 * PictureButtonControl builds the widget on the window's form and takes flat, default, tab-stop
 * and visibility settings from the spec. When the button takes a click, tookClick moves the
 * default look to it from every other push button of the window.
 */
#include "kit/controls/picture_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "kit/controls/display_text.h"
#include "kit/controls/picture.h"
#include "kit/windows/window.h"

namespace velmora::kit {

PictureButtonWidget::PictureButtonWidget(QWidget* parent, QImage bitmap)
    : QPushButton(parent), bitmap_(std::move(bitmap)) {}

QPoint PictureButtonWidget::bitmapOrigin() const {
    // For example, a 40-wide button with a 16-wide bitmap puts the bitmap at x 12. A bitmap larger
    // than the button gets a negative offset and is cut at the edges by the clip.
    return QPoint((width() - bitmap_.width()) / 2, (height() - bitmap_.height()) / 2);
}

void PictureButtonWidget::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    if (!bitmap_.isNull()) {
        p.setClipRect(rect());
        QPoint at = bitmapOrigin();
        if (isDown()) at += QPoint(1, 1);
        p.drawImage(at, bitmap_);
    }
    // The caption is drawn last, so it stands over the bitmap.
    if (!text().isEmpty()) p.drawText(rect(), Qt::AlignCenter, text());
}

PictureButtonControl::PictureButtonControl(Window& owner, const ImageButtonSpec& def)
    : ButtonControl(owner, def.name, ControlKind::PictureButton, def.action) {
    auto* b = new PictureButtonWidget(owner.form(), findButtonBitmap(def.bitmap));
    setWidget(b);
    b->setGeometry(def.col, def.row, def.width, def.height);
    b->setText(displayText(def.caption));
    b->setFlat(def.flat);
    b->setAutoDefault(false);
    b->setDefault(def.isDefault);
    // A button that is not a tab stop can still take the focus by a click, but not by the Tab key.
    if (def.tabStop)
        owner.addTabStop(b);
    else
        b->setFocusPolicy(Qt::ClickFocus);
    wire(b, def.tooltip);
    b->setVisible(def.visible);
}

void PictureButtonControl::tookClick(QPushButton& b) {
    // The default look moves to the button clicked.
    for (const auto& c : owner().controls())
        if (auto* other = qobject_cast<QPushButton*>(c->widget())) other->setDefault(false);
    b.setDefault(true);
}

}  // namespace velmora::kit
