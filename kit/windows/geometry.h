// The kit's placement arithmetic, apart from any widget so that it can be checked on its own.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora::kit {

// Where a window of outer size win stands when centred on a screen of size screen:
// ((W - w) / 2, (H - h) / 2), each quotient truncated toward zero and nothing clamped, so a
// screen smaller than the window gives negative values.
QPoint centredOrigin(QSize win, QSize screen);

// Where a picture of size pic is drawn inside a box of size box, its aspect kept: the width
// pw * h / ph (truncated) when that fits, the height being h; otherwise the width w and the
// height ph * w / pw. The free space is split in halves, truncated. An empty picture or box
// gives an empty rectangle.
QRect fittedPicture(QSize pic, QSize box);

// The pixel height of a font of the given points: (points * dpi) / 72, truncated.
int fontPixels(int points, int dpi);

}  // namespace velmora::kit
