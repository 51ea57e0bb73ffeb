/*
 * Finds images by name, both among the program's Qt resources (findEmbedded) and as files through
 * resolvePath. Bitmaps go through loadMappedBitmapFile with the system colours, and JPEG and GIF
 * pictures through QImageReader. findPicture tries four sources in turn, findButtonBitmap tries
 * the file before the resource, and findIcon tries an embedded .ico or .png before the file. Each
 * returns a null result when nothing loads. pictureInBox then places a found picture in a filled
 * box.
 */
#include "kit/controls/picture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "kit/controls/bitmap.h"
#include "kit/controls/display_text.h"
#include "kit/names.h"
#include "kit/system/path_lookup.h"
#include "kit/windows/geometry.h"
#include "paths/file_names.h"

namespace velmora::kit {

namespace {

const QStringList kBitmapExts = {"bmp"};
// Extensions are lower case, because every comparison lower-cases the suffix first.
const QStringList kPictureExts = {"jpg", "jpeg", "gif"};

std::string lastComponent(std::string_view name) {
    return paths::nameOf(paths::withSlashes(name));
}

QImage readImage(const QString& path) {
    // An empty path gives a null image straight away, so callers can pass an empty lookup result
    // directly.
    if (path.isEmpty()) return QImage();
    QImageReader reader(path);
    QImage img;
    if (!reader.read(&img)) return QImage();
    return img;
}

bool hasExtension(std::string_view name, const QStringList& exts) {
    // The suffix is taken from the last path component and lower-cased, so "LOGO.BMP" counts as
    // having "bmp".
    const QString suffix = QFileInfo(displayText(lastComponent(name))).suffix().toLower();
    return exts.contains(suffix);
}

// A file of the name, or of the name with one of exts appended.
QString findFile(std::string_view name, const QStringList& exts) {
    // A name that already has one of the extensions is resolved as it stands, so "logo.bmp" is
    // never tried as "logo.bmp.bmp".
    if (hasExtension(name, exts)) return resolvePath(name);
    for (const QString& e : exts) {
        // Each extension is tried in list order: "photo" tries "photo.jpg", then "photo.jpeg",
        // then "photo.gif", and the first that resolves wins.
        const QString p = resolvePath(std::string(name) + "." + bytesOf(e));
        if (!p.isEmpty()) return p;
    }
    return QString();
}

}  // namespace

QString findEmbedded(std::string_view name, const QStringList& exts) {
    const std::string want = nameKey(lastComponent(name));
    // An empty key would match nothing useful, so the whole resource walk is skipped.
    if (want.empty()) return QString();
    QDirIterator it(":/", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Resources under this prefix are Qt's own, not the program's.
        if (path.startsWith(":/qt-project.org")) continue;
        const QFileInfo fi(path);
        if (!exts.contains(fi.suffix().toLower())) continue;
        // Either the full resource file name or its name before the last dot may match, so both
        // "logo" and "logo.bmp" find ":/img/logo.bmp".
        if (nameKey(bytesOf(fi.fileName())) == want ||
            nameKey(bytesOf(fi.completeBaseName())) == want)
            return path;
    }
    return QString();
}

QImage findPicture(std::string_view name) {
    // The colours are read once and used for both bitmap attempts.
    const SystemColours colours = systemColours();
    QImage img;
    if (QString p = findEmbedded(name, kBitmapExts); !p.isEmpty())
        img = loadMappedBitmapFile(p, colours);
    // Each later step runs only while every earlier one has given a null image.
    if (img.isNull()) img = loadMappedBitmapFile(findFile(name, kBitmapExts), colours);
    if (img.isNull()) img = readImage(findEmbedded(name, kPictureExts));
    if (img.isNull()) img = readImage(findFile(name, kPictureExts));
    return img;
}

QImage findButtonBitmap(std::string_view name) {
    if (name.empty()) return QImage();
    // Unlike findPicture, a button bitmap tries the file before the embedded resource.
    QImage bmp = loadMappedBitmapFile(resolvePath(name), systemColours());
    if (bmp.isNull()) {
        const QString res = findEmbedded(name, kBitmapExts);
        if (!res.isEmpty()) bmp = loadMappedBitmapFile(res, systemColours());
    }
    return bmp;
}

QIcon findIcon(std::string_view name) {
    for (const QString& path : {findEmbedded(name, {"ico", "png"}), resolvePath(name)}) {
        if (path.isEmpty()) continue;
        // The image is read only to prove the file is readable; the icon itself is built from the
        // path.
        QImage img = readImage(path);
        if (!img.isNull()) return QIcon(path);
    }
    return QIcon();
}

QImage pictureInBox(const QImage& picture, QSize box, const QColor& fill) {
    // A null picture or an empty box gives a null image, not a filled one.
    if (picture.isNull() || box.isEmpty()) return QImage();
    QImage out(box, QImage::Format_ARGB32_Premultiplied);
    // The fill shows wherever the fitted picture does not cover the box.
    out.fill(fill);
    const QRect at = fittedPicture(picture.size(), box);
    // When the fitted rectangle is empty, the box keeps only its fill.
    if (!at.isEmpty()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(at, picture);
    }
    return out;
}

}  // namespace velmora::kit
