// Writers for the picture files the program reads: colour-table BMP, multi-size ICO, JPEG.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace velmora::artwork {

// An image whose pixels are indexes into a colour table of at most 256 colours.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels;  // row by row, top row first

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A BMP file with a BITMAPINFOHEADER and a colour table, rows stored bottom row first (so its
// first stored pixel is the bottom-left one): 4 bits a pixel for up to 16 colours, else 8.
bool writeIndexedBmp(const QString& path, const IndexedImage& image);

// An ICO file holding every image (square, 1 to 256 pixels) as a 32-bit bitmap with alpha and
// an AND mask for readers that ignore alpha.
bool writeIco(const QString& path, const std::vector<QImage>& images);

// A baseline JPEG.
bool writeJpeg(const QString& path, const QImage& image, int quality = 92);

}  // namespace velmora::artwork
