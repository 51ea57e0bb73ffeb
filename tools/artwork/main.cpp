// velmora_artwork OUTPUT_ROOT: draws every picture of the program and writes
//   Bmp/Play.bmp ... Bmp/Exit.bmp      the main window's ten button bitmaps (colour table)
//   Bmp/der.bmp, izq.bmp, NewX.bmp, Erase.Bmp, ExitX.Bmp   the library window's pictures
//   Bmp/Player.ico                      the notification-area icon
//   resources/Caratula.jpg, Tarve.jpg   the main window's background and the About picture
//   resources/Player.ico                the window icon
//   resources/resources.qrc             the embedded pictures under CARATULA, TARVE and PLAYER
// Everything is drawn by this program; the output is the same on every run.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "glyphs.h"
#include "image_files.h"
#include "scenes.h"

using namespace velmora::artwork;

namespace {

constexpr char kQrc[] = R"(<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/">
    <file alias="CARATULA">Caratula.jpg</file>
    <file alias="TARVE">Tarve.jpg</file>
    <file alias="PLAYER">Player.ico</file>
  </qresource>
</RCC>
)";

bool report(const QString& file, bool ok) {
    std::printf("%s %s\n", ok ? "wrote " : "FAILED", qPrintable(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!root.mkpath("Bmp") || !root.mkpath("resources")) {
        std::fprintf(stderr, "cannot make Bmp/ and resources/ under %s\n",
                     qPrintable(root.absolutePath()));
        return 1;
    }

    bool ok = true;
    for (const NamedBitmap& b : buttonBitmaps())
        ok &= report(b.file, writeIndexedBmp(root.filePath(b.file), b.image));

    const std::vector<QImage> icon = {playerIcon(16), playerIcon(24), playerIcon(32),
                                      playerIcon(48), playerIcon(64)};
    ok &= report("Bmp/Player.ico", writeIco(root.filePath("Bmp/Player.ico"), icon));
    ok &= report("resources/Player.ico", writeIco(root.filePath("resources/Player.ico"), icon));
    ok &= report("resources/Caratula.jpg",
                 writeJpeg(root.filePath("resources/Caratula.jpg"), caratula()));
    ok &= report("resources/Tarve.jpg", writeJpeg(root.filePath("resources/Tarve.jpg"), tarve()));

    QFile qrc(root.filePath("resources/resources.qrc"));
    ok &= report("resources/resources.qrc",
                 qrc.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                     qrc.write(kQrc) == static_cast<qint64>(sizeof kQrc - 1));
    return ok ? 0 : 1;
}
