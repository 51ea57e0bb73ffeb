/*
 * Builds a label control from its spec on the owner's form and keeps its text as the control's
 * value. A local QLabel subclass runs the spec's click action on a left-button release inside the
 * label. The constructor sets geometry, font, alignment, colours and frame, then shows the spec's
 * text through show(), which get and set reuse for the value property.
 */
#include "kit/label_control.h"

#include <QMouseEvent>

#include "kit/fonts.h"
#include "kit/names.h"
#include "kit/text.h"
#include "kit/window.h"

namespace velmora::kit {

namespace {

// Runs the click action only when the left button is released inside the label's rectangle, so
// pressing and then dragging off the label does not click it.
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
    // Right alignment wins over centre when both are set; text is always top-aligned.
    a |= def.rightAlign ? Qt::AlignRight : def.centerAlign ? Qt::AlignHCenter : Qt::AlignLeft;
    l->setAlignment(a);
    // A transparent label gets no background colour, only the font colour.
    applyColours(l, def.fontColor, def.transparent ? std::nullopt : def.background);
    if (def.transparent) l->setAttribute(Qt::WA_TranslucentBackground);
    if (def.border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // When both border and clientEdge are set, this later frame style replaces the box.
    if (def.clientEdge) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Shows the spec's text before the widget is shown, so it first appears with its text and,
    // when autosized, at its final size.
    show(def.text);
    l->show();
}

void LabelControl::show(const std::string& bytes) {
    text_ = bytes;
    QLabel* l = label();
    if (!l) return;
    l->setText(displayText(bytes));
    if (def_.autosize) {
        // A font size of zero or less counts as 9 points; for example 9 points gives a height of 9
        // + 12 = 21, and 14 points gives 14 + 16 = 30.
        const int pts = def_.font.points > 0 ? def_.font.points : 9;
        const int w = l->fontMetrics().horizontalAdvance(l->text());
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
