// Fonts and colours of controls: a font of n points is n * (the screen's vertical dots per
// inch) / 72 pixels high, truncated (14 pixels for 11 points at 96 dots per inch); TrueType
// (outline) faces preferred.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include "kit/definitions.h"

namespace velmora::kit {

// The screen's vertical dots per inch (96 when there is no screen).
int screenDpi();
QFont makeFont(const FontSpec& def, const QFont& base);
QColor toColor(const Rgb& c);
// Gives w the text colour and, when given, the background that it paints itself.
void applyColours(QWidget* w, const std::optional<Rgb>& text, const std::optional<Rgb>& back);

}  // namespace velmora::kit
