// Button bitmaps come from files anyone can replace: decoding and colour mapping must turn any
// bytes into a bitmap or a null image, never a crash or a hang.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "kit/controls/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const velmora::kit::SystemColours colours{QColor(255, 255, 255), QColor(128, 0, 0),
                                              QColor(0, 128, 0), QColor(0, 0, 128)};
    (void)velmora::kit::bmpIsTopDown(bytes);
    const QImage img = velmora::kit::loadMappedBitmap(bytes, colours);
    if (!img.isNull() && (img.width() <= 0 || img.height() <= 0)) std::abort();
    return 0;
}
