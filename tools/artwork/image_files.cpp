/*
 * Writes the three picture formats byte by byte. A Bytes buffer gathers little-endian values and
 * save writes the buffer out whole. writeIndexedBmp chooses 4 or 8 bits from the palette size,
 * then writes the file header, the info header, the colour table and bottom-up rows padded to four
 * bytes. writeIco first builds a full bitmap (colour data plus AND mask) for each image, then
 * writes a directory whose offsets come from those sizes, followed by the images; JPEG goes
 * through Qt's writer.
 */
#include "image_files.h"

#include <QFile>
#include <QImageWriter>

namespace velmora::artwork {

namespace {

class Bytes {
  public:
    // Keeps only the low byte. u16 and u32 build on it low part first, and the comma operator
    // sequences the calls left to right, which gives little-endian order.
    void u8(unsigned v) { data_.append(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // Pads relative to the row's own start rather than the buffer's, because each row's length
    // must be a multiple of four.
    void pad4(qsizetype rowStart) {
        while ((data_.size() - rowStart) % 4)
            u8(0);
    }
    qsizetype size() const { return data_.size(); }
    void append(const QByteArray& b) { data_.append(b); }
    const QByteArray& data() const { return data_; }

  private:
    QByteArray data_;
};

// Succeeds only if the file opens and every byte is written.
bool save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// BITMAPINFOHEADER: size, width, height, planes, bits a pixel, compression (none), image size,
// two resolutions (2835 pixels a metre, 72 dpi), colours used, colours important.
void infoHeader(Bytes& b, int width, int height, int bits, std::uint32_t imageSize, int colours) {
    // 40 is the size of this header, written first as the format requires.
    b.u32(40);
    b.i32(width);
    b.i32(height);
    b.u16(1);
    b.u16(bits);
    b.u32(0);
    b.u32(imageSize);
    b.i32(2835);
    b.i32(2835);
    b.u32(colours);
    b.u32(colours);
}

}  // namespace

bool writeIndexedBmp(const QString& path, const IndexedImage& image) {
    const int colours = static_cast<int>(image.palette.size());
    if (colours < 1 || colours > 256) return false;
    // The row length is rounded up to a whole 32-bit word. A 24-pixel row at 4 bits takes (96 +
    // 31) / 32 * 4 = 12 bytes; a 20-pixel row also takes 12, of which 10 hold pixels.
    const int bits = colours <= 16 ? 4 : 8;
    const int rowBytes = ((image.width * bits + 31) / 32) * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * image.height);
    // File header 14 + info header 40 + 4 bytes per colour; 14 colours give a pixel offset of 110.
    const std::uint32_t offset = 14 + 40 + 4 * colours;

    Bytes b;
    b.u8('B'), b.u8('M');  // BITMAPFILEHEADER: magic, file size, reserved, pixel offset
    b.u32(offset + pixelBytes);
    b.u32(0);
    b.u32(offset);
    infoHeader(b, image.width, image.height, bits, pixelBytes, colours);
    for (QRgb c : image.palette)
        b.u8(qBlue(c)), b.u8(qGreen(c)), b.u8(qRed(c)), b.u8(0);
    for (int y = image.height - 1; y >= 0; --y) {
        const qsizetype start = b.size();
        if (bits == 8) {
            for (int x = 0; x < image.width; ++x)
                b.u8(image.at(x, y));
        } else {
            // Packs two pixels per byte with the left one in the high nibble. An odd width fills
            // the last low nibble with 0. At 4 bits every index must be below 16.
            for (int x = 0; x < image.width; x += 2) {
                const unsigned hi = image.at(x, y);
                const unsigned lo = x + 1 < image.width ? image.at(x + 1, y) : 0;
                b.u8((hi << 4) | lo);
            }
        }
        b.pad4(start);
    }
    return save(path, b.data());
}

bool writeIco(const QString& path, const std::vector<QImage>& images) {
    std::vector<QByteArray> entries;
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int n = img.width();
        if (n < 1 || n > 256 || img.height() != n) return false;
        // The mask uses one bit per pixel, rounded up to four bytes: 4 bytes for 16 pixels, 8 for
        // 48.
        const int maskRow = ((n + 31) / 32) * 4;
        Bytes b;
        // The height is given as 2n because an icon bitmap's height covers both the colour rows
        // and the mask rows; the colour count is 0 for 32-bit data.
        infoHeader(b, n, 2 * n, 32, static_cast<std::uint32_t>(n * n * 4 + maskRow * n), 0);
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x) {
                const QRgb c = img.pixel(x, y);
                b.u8(qBlue(c)), b.u8(qGreen(c)), b.u8(qRed(c)), b.u8(qAlpha(c));
            }
        for (int y = n - 1; y >= 0; --y) {  // AND mask: 1 marks a transparent pixel
            const qsizetype start = b.size();
            for (int x = 0; x < n; x += 8) {
                unsigned bitsByte = 0;
                for (int k = 0; k < 8; ++k)
                    if (x + k >= n || qAlpha(img.pixel(x + k, y)) == 0) bitsByte |= 0x80u >> k;
                b.u8(bitsByte);
            }
            b.pad4(start);
        }
        entries.push_back(b.data());
    }

    Bytes file;  // ICONDIR, then one ICONDIRENTRY per image, then the images
    file.u16(0);
    file.u16(1);
    file.u16(static_cast<unsigned>(entries.size()));
    // The directory is 6 bytes plus 16 per entry; with five icons the first image starts at 86.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int n = images[i].width();
        // A width or height byte of 0 stands for 256.
        file.u8(n == 256 ? 0 : n);
        file.u8(n == 256 ? 0 : n);
        file.u8(0);
        file.u8(0);
        file.u16(1);
        file.u16(32);
        file.u32(static_cast<std::uint32_t>(entries[i].size()));
        file.u32(offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const QByteArray& e : entries)
        file.append(e);
    return save(path, file.data());
}

bool writeJpeg(const QString& path, const QImage& image, int quality) {
    QImageWriter w(path, "jpg");
    w.setQuality(quality);
    // Both flags off give a baseline, non-progressive file. The conversion to RGB32 drops any
    // alpha before writing.
    w.setProgressiveScanWrite(false);
    w.setOptimizedWrite(false);
    return w.write(image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace velmora::artwork
