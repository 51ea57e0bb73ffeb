#include "player/tables/memvar/mem_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "player/runtime/text.h"

namespace velmora::tables::memvar {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder that is named `name` in any letter case.
std::optional<std::string> findInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        if (rt::equalsNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

// Splits "a/b/c" into its components; a leading "/" stays as the folder "/".
void split(const std::string& path, std::string& root, std::vector<std::string>& parts) {
    root = !path.empty() && path[0] == '/' ? "/" : "";
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
}

}  // namespace

std::string memFileName(std::string_view given) {
    size_t folderEnd = given.find_last_of("\\/:");
    std::string_view rest =
        folderEnd == std::string_view::npos ? given : given.substr(folderEnd + 1);
    size_t dot = rest.rfind('.');
    bool hasExtension = dot != std::string_view::npos && dot != 0;
    return std::string(given) + (hasExtension ? "" : ".mem");
}

std::string localPath(std::string_view name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::optional<std::string> resolveExisting(const std::string& path) {
    if (exists(path)) return path;
    std::string current;
    std::vector<std::string> parts;
    split(path, current, parts);
    if (parts.empty()) return std::nullopt;
    for (const auto& part : parts) {
        std::string exact = join(current, part);
        if (part == "." || part == ".." || exists(exact)) {
            current = exact;
            continue;
        }
        auto match = findInFolder(current, part);
        if (!match) return std::nullopt;
        current = join(current, *match);
    }
    return current;
}

std::string resolveForCreate(const std::string& path) {
    if (auto existing = resolveExisting(path)) return *existing;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string name = path.substr(slash + 1);
    return join(resolveExisting(folder).value_or(folder), name);
}

int osCodeOf(int err, const std::string& path) {
    switch (err) {
        case ENOENT: {
            size_t slash = path.rfind('/');
            if (slash == std::string::npos) return 2;
            std::string folder = slash == 0 ? "/" : path.substr(0, slash);
            struct stat st {};
            return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
        }
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EWOULDBLOCK:
            return 32;
        default:
            return err;
    }
}

}  // namespace velmora::tables::memvar
