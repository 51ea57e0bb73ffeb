/*
 * Draws a push button by hand: the style's bevel with its text and icon removed, then the picture
 * at the left, centred from top to bottom, then the caption to its right, then a focus frame.
 * While the button is down, the picture and caption move one pixel right and down. pictureRect and
 * captionRect give the layout that paintEvent uses. OwnerButtonControl builds the widget on
 * controlParent, so inside an open tab page it stands on that page, and registers it as a tab
 * stop.
 */
#include "kit/controls/owner_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "kit/controls/display_text.h"
#include "kit/controls/fonts.h"
#include "kit/controls/picture.h"
#include "kit/controls/tab_control.h"
#include "kit/windows/window.h"

namespace velmora::kit {

OwnerButtonWidget::OwnerButtonWidget(QWidget* parent, QImage picture)
    : QPushButton(parent), picture_(std::move(picture)) {}

QRect OwnerButtonWidget::pictureRect() const {
    // With no picture the rectangle is empty at x = kMargin; its right() is kMargin - 1, so
    // captionRect starts the caption at kMargin.
    if (picture_.isNull()) return QRect(kMargin, height() / 2, 0, 0);
    // Centring truncates: a button 23 high with a 16-high picture puts the picture's top at 3.
    return QRect(QPoint(kMargin, (height() - picture_.height()) / 2), picture_.size());
}

QRect OwnerButtonWidget::captionRect() const {
    // The margin between picture and caption is added only when there is a picture. A 16-wide
    // picture spans x 4..19, so the caption starts at 19 + 1 + 4 = 24.
    const int left = pictureRect().right() + 1 + (picture_.isNull() ? 0 : kMargin);
    // Clamped at zero so that a button narrower than the picture gets an empty caption area, not a
    // negative width.
    return QRect(left, 0, std::max(0, width() - left - kMargin), height());
}

void OwnerButtonWidget::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws only the face; the kit draws the caption and picture at its own positions
    // below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    p.setClipRect(rect());
    if (!picture_.isNull()) p.drawImage(pictureRect().topLeft() + shift, picture_);
    p.setFont(font());
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(captionRect().translated(shift),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is inset 3 pixels so it stays inside the bevel.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

OwnerButtonControl::OwnerButtonControl(Window& owner, const OwnerButtonSpec& def)
    : ButtonControl(owner, def.name, ControlKind::OwnerButton, def.action) {
    auto* b = new OwnerButtonWidget(controlParent(owner), findButtonBitmap(def.picture));
    setWidget(b);
    b->setGeometry(def.col, def.row, def.width, def.height);
    b->setFont(makeFont(def.font, b->font()));
    b->setText(displayText(def.caption));
    // Without this, the button would take the default-button look whenever it had the focus.
    b->setAutoDefault(false);
    owner.addTabStop(b);
    wire(b, def.tooltip);
    b->show();
}

}  // namespace velmora::kit
