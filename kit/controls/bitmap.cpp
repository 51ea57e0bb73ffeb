/*
 * Loads BMP bytes or files through Qt's BMP reader, then rewrites the colour table of indexed
 * images so that the colour of the pixel stored first and three greys take the palette's colours.
 * bmpIsTopDown reads the header to find which corner is stored first, and loadMappedBitmap passes
 * that pixel to mapBitmapColours. The file loader adds only an empty-path check and a size cap.
 */
#include "kit/controls/bitmap.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPalette>

namespace velmora::kit {

namespace {

// Files larger than this (64 MiB) give a null image without being read.
constexpr qint64 kMaxBitmapBytes = 64 * 1024 * 1024;

// Little-endian 32-bit value at byte offset at; the caller must make sure four bytes exist there,
// as bmpIsTopDown's 26-byte check does for offsets 14 and 22.
uint32_t le32(const QByteArray& b, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isGrey(QRgb c, int level) {
    return qRed(c) == level && qGreen(c) == level && qBlue(c) == level;
}

}  // namespace

SystemColours systemColours() {
    const QPalette pal = QApplication::palette();
    return {pal.color(QPalette::Base), pal.color(QPalette::Dark), pal.color(QPalette::Button),
            pal.color(QPalette::Midlight)};
}

bool bmpIsTopDown(const QByteArray& bytes) {
    // File header: 14 bytes. Info header: its size at 14; a core header (12 bytes) has 16-bit
    // sizes and is always bottom-up; the others hold a signed 32-bit height at 22.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    if (le32(bytes, 14) < 40) return false;
    return static_cast<int32_t>(le32(bytes, 22)) < 0;
}

void mapBitmapColours(QImage& image, QPoint firstPixel, const SystemColours& colours) {
    QList<QRgb> table = image.colorTable();
    if (table.isEmpty() || !image.valid(firstPixel)) return;
    const int first = image.pixelIndex(firstPixel);
    const bool haveFirst = first >= 0 && first < table.size();
    const QRgb transparent = haveFirst ? table[first] : 0;
    for (QRgb& c : table) {
        // Only the RGB parts are compared, so alpha does not stop a match; the transparency test
        // runs first, so it wins over the greys.
        if (haveFirst && (c & 0xFFFFFF) == (transparent & 0xFFFFFF))
            c = colours.window.rgb();
        else if (isGrey(c, 128))
            c = colours.shadow3d.rgb();
        else if (isGrey(c, 192))
            c = colours.face3d.rgb();
        else if (isGrey(c, 223))
            c = colours.light3d.rgb();
    }
    image.setColorTable(table);
}

QImage loadMappedBitmap(const QByteArray& bytes, const SystemColours& colours) {
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "BMP");
    // The BMP format is forced instead of being guessed from the content.
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return QImage();
    // A bottom-up bitmap stores its last row first, so for a height of 32 the first pixel is (0,
    // 31).
    const QPoint first = bmpIsTopDown(bytes) ? QPoint(0, 0) : QPoint(0, image.height() - 1);
    mapBitmapColours(image, first, colours);
    return image;
}

QImage loadMappedBitmapFile(const QString& path, const SystemColours& colours) {
    if (path.isEmpty()) return QImage();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBitmapBytes) return QImage();
    return loadMappedBitmap(f.readAll(), colours);
}

}  // namespace velmora::kit
