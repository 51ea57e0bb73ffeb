/*
 * Maps errno values to the program's codes, telling a missing file from a missing folder when
 * ENOENT comes with a path.
 */
#include "paths/os_code.h"

#include <cerrno>

#include "paths/file_names.h"
#include "paths/resolve.h"

namespace velmora::paths {

int osCodeOf(int err) {
    switch (err) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case EWOULDBLOCK:
            return 32;
        default:
            return err;
    }
}

int osCodeOf(int err, std::string_view path) {
    if (err != ENOENT) return osCodeOf(err);
    const std::string folder = folderOf(path);
    // A bare name has no folder to check, so ENOENT stays 2; otherwise the folder is looked up
    // with the case rule, and a missing one gives 3.
    if (folder.empty()) return 2;
    return resolve(folder, Want::Folder) ? 2 : 3;
}

}  // namespace velmora::paths
