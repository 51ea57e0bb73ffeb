/*
 * A push button that paints a bitmap centred over the style's button face and runs a program
 * action. The control loads the bitmap from the program's file name, falling back to an embedded
 * resource of that name, and builds the widget on the owner's form. Mouse clicks and the by-name
 * CLICK method both go through clicked(), which makes the button the window's default before
 * running the action.
 */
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
    // Example: a 40-wide button and a 24-wide bitmap give x = 8; a bitmap larger than the button
    // gets a negative origin and is clipped when painted.
    return QPoint((width() - bitmap_.width()) / 2, (height() - bitmap_.height()) / 2);
}

void PictureButtonWidget::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style paints only the face; the caption is drawn last, over
    // the bitmap.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    if (!bitmap_.isNull()) {
        p.setClipRect(rect());
        QPoint at = bitmapOrigin();
        // The bitmap shifts one pixel while pressed so the button looks pushed in.
        if (isDown()) at += QPoint(1, 1);
        p.drawImage(at, bitmap_);
    }
    if (!text().isEmpty()) p.drawText(rect(), Qt::AlignCenter, text());
}

PictureButtonControl::PictureButtonControl(Window& owner, const ImageButtonSpec& def)
    : Control(owner, def.name, ControlKind::PictureButton), action_(def.action) {
    QImage bmp;
    if (!def.bitmap.empty()) {
        bmp = loadMappedBitmapFile(resolvePath(def.bitmap), systemColours());
        if (bmp.isNull()) {
            // When the file cannot be loaded, an embedded bitmap of the same name is tried.
            const QString res = findEmbedded(def.bitmap, {"bmp"});
            if (!res.isEmpty()) bmp = loadMappedBitmapFile(res, systemColours());
        }
    }
    auto* b = new PictureButtonWidget(owner.form(), bmp);
    setWidget(b);
    b->setGeometry(def.col, def.row, def.width, def.height);
    b->setText(displayText(def.caption));
    b->setFlat(def.flat);
    // Auto-default is off so focus alone never makes it the default; the default moves only on a
    // click.
    b->setAutoDefault(false);
    b->setDefault(def.isDefault);
    if (def.tabStop)
        owner.addTabStop(b);
    else
        b->setFocusPolicy(Qt::ClickFocus);
    owner.tooltip().add(b, def.tooltip);
    Kit::instance().styleButton(b);
    QObject::connect(b, &QPushButton::clicked, b, [this] { clicked(); });
    b->setVisible(def.visible);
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
    // A copy is called, so the action may replace action_ while it runs.
    Action a = action_;
    if (a) a();
}

Value PictureButtonControl::call(std::string_view method, const std::vector<Value>& args) {
    // Method names match in any letter case.
    if (nameKey(method) == "CLICK") {
        clicked();
        return Value();
    }
    return Control::call(method, args);
}

}  // namespace velmora::kit
