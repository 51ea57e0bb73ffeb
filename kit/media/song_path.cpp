#include "kit/media/song_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "paths/resolve.h"

namespace velmora::media {

std::string whyNoPlainFile(const std::string& path) {
    // Any entry of the name, a link that leads nowhere included; the path as given when there is
    // none, so that the reason is the system's own (a folder on the way that may not be searched).
    const std::string entry = paths::resolve(path, paths::Want::Any).value_or(path);
    struct stat st;
    if (::stat(entry.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? whyOpenFailed(EACCES) : "it is not a file";
    return whyOpenFailed(errno);
}

std::string whyOpenFailed(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return "the file does not exist";
        case EACCES:
        case EPERM:
        case ELOOP:
        case ENAMETOOLONG:
            return "it cannot be read";
        case EISDIR:
            return "it is not a file";
        default:
            return std::strerror(err);
    }
}

}  // namespace velmora::media
