/*
 * Turns a program file name into a Qt path: separators become "/", paths::resolve finds an entry
 * of the wanted kind, and the found bytes are decoded with the local file-name encoding.
 */
#include "kit/system/path_lookup.h"

#include <QFile>

#include "paths/file_names.h"

namespace velmora::kit {

QString resolvePath(std::string_view name, paths::Want want) {
    const std::optional<std::string> found = paths::resolve(paths::withSlashes(name), want);
    return found ? QFile::decodeName(QByteArray::fromStdString(*found)) : QString();
}

}  // namespace velmora::kit
