// Button bitmaps are loaded with the transparency and 3-D colour mapping: for a bitmap with a
// colour table, the colour of its first pixel is shown in the system's window colour, and the
// greys 128, 192 and 223 in the system's 3-D shadow, face and light colours. Bitmaps without a
// colour table are shown as they are.
//
// "First pixel" is the first pixel the file stores: the bottom-left one of an ordinary
// (bottom-up) bitmap, the top-left one of a top-down bitmap. Where the first pixel is itself one
// of the three greys, transparency wins.
//
// Decoding is Qt's; a damaged or hostile file gives a null image, never a crash.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace velmora::kit {

struct SystemColours {
    QColor window, shadow3d, face3d, light3d;
};

// The colours of the application's palette: base, dark, button and midlight.
SystemColours systemColours();

// Whether the rows of the BMP bytes are stored top row first (a negative height). Reads only
// the fixed header fields; false when the bytes are too short to say.
bool bmpIsTopDown(const QByteArray& bytes);

// Applies the mapping to the colour table of an indexed image; firstPixel is the pixel whose
// colour becomes the window colour. Images without a colour table are left alone.
void mapBitmapColours(QImage& image, QPoint firstPixel, const SystemColours& colours);

// Decodes BMP bytes and maps their colours; a null image when they are not a readable bitmap.
QImage loadMappedBitmap(const QByteArray& bytes, const SystemColours& colours);

// Reads the bitmap file name (found without regard to case) and maps its colours; a null image
// when the file is missing or unreadable.
QImage loadMappedBitmapFile(const QString& path, const SystemColours& colours);

}  // namespace velmora::kit
