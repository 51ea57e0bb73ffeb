/*
 * Builds a label from its spec, fires its click action on a left-button release inside it, keeps
 * the bytes last shown as its Value, and sizes it to its text when autosized. Empty bordered
 * labels become boxes, which lowerBoxes keeps at the bottom of the window's stacking order,
 * beneath pictures too.
 */
#include "kit/controls/label_control.h"

#include <QApplication>
#include <QMouseEvent>

#include "kit/controls/display_text.h"
#include "kit/controls/fonts.h"
#include "kit/names.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

class ClickLabel : public QLabel {
  public:
    ClickLabel(QWidget* parent, Action click) : QLabel(parent), click_(std::move(click)) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (click_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            click_();
    }

  private:
    Action click_;
};

}  // namespace

LabelControl::LabelControl(Window& owner, const LabelSpec& def)
    : Control(owner, def.name, ControlKind::Label), def_(def) {
    auto* l = new ClickLabel(owner.form(), def.onClick);
    setWidget(l);
    l->setGeometry(def.col, def.row, def.width, def.height);
    l->setFont(makeFont(def.font, l->font()));
    l->setTextFormat(Qt::PlainText);
    Qt::Alignment a = Qt::AlignTop;
    // Right alignment wins over centring when both are set.
    a |= def.rightAlign ? Qt::AlignRight : def.centerAlign ? Qt::AlignHCenter : Qt::AlignLeft;
    l->setAlignment(a);
    applyColours(l, def.fontColor, def.transparent ? std::nullopt : def.background);
    if (def.transparent) {
        l->setAttribute(Qt::WA_TranslucentBackground);
    } else if (!def.background) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        l->setPalette(pal);
        l->setAutoFillBackground(true);
    }
    if (def.border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A client edge replaces a border, since this call comes second.
    if (def.clientEdge) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box_ = def.text.empty() && (def.border || def.clientEdge);
    show(def.text);
    l->show();
    if (box_) {
        // Not yet in the window's list: lowered first, it stays above the older boxes.
        l->lower();
        lowerBoxes(owner);
    }
}

void lowerBoxes(const Window& w) {
    const auto& cs = w.controls();
    // The list is walked from newest to oldest and each box is lowered, which leaves the oldest
    // box lowest. With boxes A then B, B is lowered first, then A goes beneath it.
    for (auto it = cs.rbegin(); it != cs.rend(); ++it)
        if (auto* l = dynamic_cast<LabelControl*>(it->get()); l && l->isBox() && l->widget())
            l->widget()->lower();
}

void LabelControl::show(const std::string& bytes) {
    // The bytes are kept even when the widget is gone, so Value still reads back what was set.
    text_ = bytes;
    QLabel* l = label();
    if (!l) return;
    l->setText(displayText(bytes));
    if (def_.autosize) {
        // With no font size, 9 points is assumed, so an autosized label is then 21 pixels high; at
        // 12 points it is 28.
        const int pts = def_.font.points > 0 ? def_.font.points : 9;
        int w = l->fontMetrics().horizontalAdvance(l->text());
        if (l->font().bold()) w += l->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        l->resize(w, pts + (pts < 12 ? 12 : 16));
    }
}

Value LabelControl::get(std::string_view property) {
    if (nameKey(property) == "VALUE") return text_;
    return Control::get(property);
}

void LabelControl::set(std::string_view property, const Value& v) {
    if (nameKey(property) == "VALUE") return show(asText(v));
    Control::set(property, v);
}

}  // namespace velmora::kit
