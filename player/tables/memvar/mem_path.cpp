/*
 * Builds the store's file names from the names a program gives. It appends ".mem" when there is no
 * extension and turns backslashes into slashes. It finds where a new file goes without regard to
 * letter case, and maps a system error number to the code an error record carries.
 */
#include "player/tables/memvar/mem_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "player/tables/io/resolve_path.h"

namespace velmora::tables::memvar {

namespace {

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::string memFileName(std::string_view given) {
    size_t folderEnd = given.find_last_of("\\/:");
    std::string_view rest =
        folderEnd == std::string_view::npos ? given : given.substr(folderEnd + 1);
    size_t dot = rest.rfind('.');
    // In ".profile" the dot is the rest's first character, so it counts as no extension and gives
    // ".profile.mem".
    bool hasExtension = dot != std::string_view::npos && dot != 0;
    return std::string(given) + (hasExtension ? "" : ".mem");
}

std::string localPath(std::string_view name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string resolveForCreate(const std::string& path) {
    if (auto existing = io::resolveCaseInsensitive(path)) return *existing;
    std::string folder = io::folderOf(path);
    // A bare name is created as given. Otherwise the folder is resolved without regard to case,
    // kept as written when that fails, and the leaf is joined unchanged.
    if (folder.empty()) return path;
    return join(io::resolveCaseInsensitive(folder).value_or(folder), io::leafOf(path));
}

int osCodeOf(int err, const std::string& path) {
    switch (err) {
        case ENOENT: {
            // The folder is looked up as the file was, without regard to letter case.
            std::string folder = io::folderOf(path);
            if (folder.empty()) return 2;
            auto found = io::resolveCaseInsensitive(folder);
            struct stat st {};
            return found && ::stat(found->c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
        }
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EWOULDBLOCK:
            return 32;
        // Errors not listed are passed on as their own number.
        default:
            return err;
    }
}

}  // namespace velmora::tables::memvar
