#include "kit/system/special_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace velmora::kit {

namespace {

std::string bytesOfPath(const QString& path) {
    const QByteArray b = QFile::encodeName(QDir::cleanPath(path));
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace

std::string C_GETSPECIALFOLDER(int folder) {
    if (folder != kPersonalFolder) return {};
    // On a desktop without a documents folder (none configured, or not made) the file dialog
    // starts in the home folder instead of a folder that is not there.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return bytesOfPath(documents);
    return bytesOfPath(QDir::homePath());
}

}  // namespace velmora::kit
