// The button bitmaps: small raised tiles with a glyph, drawn pixel by pixel from character art.
//
// Every bitmap is made for the program's load-time colour mapping. Its colour table holds:
//   key   (255,0,255)  the first stored pixel's colour, used only for the four corners; the
//                      mapping shows it in the system's window colour, so the tile's corners
//                      come out rounded against the button
//   light (223,223,223) the tile's top and left edge, shown in the system's 3-D light colour
//   face  (192,192,192) present in the table, shown in the system's 3-D face colour
//   shadow (128,128,128) the tile's bottom and right edge, shown in the 3-D shadow colour
// and the tile's own dark glossy greys and the glyph's inks, none of which the mapping touches.
#pragma once

#include <QString>
#include <vector>

#include "image_files.h"

namespace velmora::artwork {

struct NamedBitmap {
    QString file;  // relative to the output root, e.g. "Bmp/Play.bmp"
    IndexedImage image;
};

// The ten buttons of the main window (24 by 11) and the five pictures of the library window
// (16 by 16 tab pictures, 20 by 20 button pictures).
std::vector<NamedBitmap> buttonBitmaps();

}  // namespace velmora::artwork
