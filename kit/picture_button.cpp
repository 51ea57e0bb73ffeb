#include "kit/picture_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "kit/bitmap.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/path_lookup.h"
#include "kit/picture.h"
#include "kit/text.h"
#include "kit/tooltip.h"
#include "kit/window.h"

namespace velmora::kit {

PictureButtonWidget::PictureButtonWidget(QWidget* parent, QImage bitmap)
    : QPushButton(parent), bitmap_(std::move(bitmap)) {}

QPoint PictureButtonWidget::bitmapOrigin() const {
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
    if (!text().isEmpty()) p.drawText(rect(), Qt::AlignCenter, text());
}

PictureButtonControl::PictureButtonControl(Window& owner, const ImageButtonSpec& spec)
    : Control(owner, spec.name, ControlKind::PictureButton), action_(spec.action) {
    QImage bmp;
    if (!spec.bitmap.empty()) {
        bmp = loadMappedBitmapFile(resolvePath(spec.bitmap), systemColours());
        if (bmp.isNull()) {
            const QString res = findEmbedded(spec.bitmap, {"bmp"});
            if (!res.isEmpty()) bmp = loadMappedBitmapFile(res, systemColours());
        }
    }
    auto* b = new PictureButtonWidget(owner.form(), bmp);
    setWidget(b);
    b->setGeometry(spec.col, spec.row, spec.width, spec.height);
    b->setText(displayText(spec.caption));
    b->setFlat(spec.flat);
    b->setAutoDefault(false);
    b->setDefault(spec.isDefault);
    if (spec.tabStop)
        owner.addTabStop(b);
    else
        b->setFocusPolicy(Qt::ClickFocus);
    owner.tooltip().add(b, spec.tooltip);
    Kit::instance().styleButton(b);
    QObject::connect(b, &QPushButton::clicked, b, [this] { clicked(); });
    b->setVisible(spec.visible);
}

void PictureButtonControl::clicked() {
    // A click is a command to the window: it clears the menu flag.
    Kit::instance().clearMenuFlag();
    if (PictureButtonWidget* b = button()) {
        b->setFocus(Qt::MouseFocusReason);
        for (const auto& c : owner().controls())
            if (auto* other = qobject_cast<QPushButton*>(c->widget())) other->setDefault(false);
        b->setDefault(true);
    }
    Action a = action_;
    if (a) a();
}

Value PictureButtonControl::call(std::string_view method, const std::vector<Value>& args) {
    if (nameKey(method) == "CLICK") {
        clicked();
        return Value();
    }
    return Control::call(method, args);
}

}  // namespace velmora::kit
