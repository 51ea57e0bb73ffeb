/*
 * Makes a link from a plain-text label that follows its address on a left-button release inside
 * the label, and routes the resulting URL through an opener that a test can replace. Only an
 * address holding an at sign yields a URL. The shown text and the address can both be changed
 * later through the Value and Address properties.
 */
#include "kit/controls/hyperlink_control.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "kit/controls/display_text.h"
#include "kit/controls/fonts.h"
#include "kit/names.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

std::function<void(const std::string&)>& openerSlot() {
    static std::function<void(const std::string&)> o;
    return o;
}

class LinkLabel : public QLabel {
  public:
    LinkLabel(QWidget* parent, const HyperlinkControl& link) : QLabel(parent), link_(link) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        // The release must land inside the label, so pressing on the link and dragging off it
        // cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            link_.follow();
    }

  private:
    const HyperlinkControl& link_;
};

}  // namespace

std::string linkUrl(const std::string& address) {
    if (address.find('@') == std::string::npos) return {};
    return "mailto:" + address;
}

void setUrlOpener(std::function<void(const std::string&)> opener) {
    openerSlot() = std::move(opener);
}

void openUrl(const std::string& url) {
    if (openerSlot()) {
        openerSlot()(url);
        return;
    }
    // Tolerant mode lets the URL parser correct common mistakes in the text instead of rejecting
    // it.
    QDesktopServices::openUrl(QUrl(displayText(url), QUrl::TolerantMode));
}

// A link is a static text to the rest of the kit, so it counts as a label.
HyperlinkControl::HyperlinkControl(Window& owner, const HyperlinkSpec& def)
    : Control(owner, def.name, ControlKind::Label), def_(def) {
    auto* l = new LinkLabel(owner.form(), *this);
    setWidget(l);
    l->setGeometry(def.col, def.row, def.width, def.height);
    FontSpec font = def.font;
    font.underline = true;  // a link is underlined whatever its font says
    l->setFont(makeFont(font, l->font()));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    l->setCursor(Qt::PointingHandCursor);
    // A transparent link gets no background colour and no fill, so its parent shows through.
    applyColours(l, def.fontColor.value_or(Rgb{0, 0, 255}),
                 def.transparent ? std::nullopt : def.background);
    l->setText(displayText(def.text));
    l->show();
}

void HyperlinkControl::follow() const {
    const std::string url = linkUrl(def_.address);
    if (!url.empty()) openUrl(url);
}

Value HyperlinkControl::get(std::string_view property) {
    const std::string p = nameKey(property);
    if (p == "VALUE") return def_.text;
    if (p == "ADDRESS") return def_.address;
    return Control::get(property);
}

void HyperlinkControl::set(std::string_view property, const Value& v) {
    const std::string p = nameKey(property);
    if (p == "VALUE") {
        def_.text = asText(v);
        if (label()) label()->setText(displayText(def_.text));
        return;
    }
    if (p == "ADDRESS") {
        // The new address takes effect on the next click, and nothing is redrawn.
        def_.address = asText(v);
        return;
    }
    Control::set(property, v);
}

}  // namespace velmora::kit
