// The painted pictures: the main window's background, the About picture and the program icon.
#pragma once

#include <QImage>

namespace velmora::artwork {

// CARATULA, 953 by 285: the main window's panel. The window shows it scaled to 498 by 149, so it
// is drawn in window pixels under that scale, with calm areas where the controls sit: the
// marquee (140, 68, 294 by 19) in a display window of its own light-blue, the slider
// (30, 116, 118 by 13) on a bay of exactly its background colour (66, 69, 74), the volume label
// (158, 116) in a black socket, and the buttons in sockets of their own.
QImage caratula();

// TARVE, 326 by 468: the About window's picture, a quiet lake at dusk under the moon.
QImage tarve();

// The program's icon at n by n pixels: a dark disc with a light-blue play mark.
QImage playerIcon(int n);

}  // namespace velmora::artwork
