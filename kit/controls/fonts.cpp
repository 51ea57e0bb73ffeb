/*
 * Builds Qt fonts, colours and palettes from the kit's font and colour specs, starting from a
 * widget's own font or palette and overriding only what the spec sets.
 */
#include "kit/controls/fonts.h"

#include <QGuiApplication>
#include <QScreen>

#include "kit/controls/display_text.h"
#include "kit/windows/geometry.h"

namespace velmora::kit {

int screenDpi() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? static_cast<int>(s->logicalDotsPerInchY()) : 96;
}

QFont makeFont(const FontSpec& def, const QFont& base) {
    QFont f = base;
    if (!def.family.empty()) f.setFamily(displayText(def.family));
    // A size of 0 or less keeps the base font's size, and a converted size is clamped to at least
    // one pixel.
    if (def.points > 0) f.setPixelSize(std::max(1, fontPixels(def.points, screenDpi())));
    f.setBold(def.bold);
    f.setItalic(def.italic);
    f.setUnderline(def.underline);
    f.setStrikeOut(def.strikeout);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QColor toColor(const Rgb& c) {
    // Each channel keeps only its low eight bits, so 256 becomes 0 and 300 becomes 44.
    return QColor(c.r & 255, c.g & 255, c.b & 255);
}

void applyColours(QWidget* w, const std::optional<Rgb>& text, const std::optional<Rgb>& back) {
    QPalette pal = w->palette();
    if (text) {
        pal.setColor(QPalette::WindowText, toColor(*text));
        pal.setColor(QPalette::ButtonText, toColor(*text));
        pal.setColor(QPalette::Text, toColor(*text));
    }
    if (back) {
        pal.setColor(QPalette::Window, toColor(*back));
        pal.setColor(QPalette::Button, toColor(*back));
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

}  // namespace velmora::kit
