/*
 * Resolves a path one component at a time. Each piece is taken as written when that joined path
 * exists; otherwise its folder is listed and the first entry whose name matches under ASCII
 * upper-casing is used. The path built so far lives in `current`, which starts as "/" for an
 * absolute path and empty for a relative one. folderOf and leafOf split on the last slash.
 */
#include "player/tables/io/resolve_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace velmora::tables::io {

namespace {

bool exists(const std::string& p) {
    struct stat st;
    // lstat, so a symbolic link whose target is gone still counts as existing.
    return ::lstat(p.c_str(), &st) == 0;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    // Both names must end together: "AB" against "ABC" leaves b[2] nonzero and gives false.
    return i == a.size() && b[i] == 0;
}

// The entry of `folder` matching `name` without regard to case.
std::optional<std::string> findInFolder(const std::string& folder, const std::string& name) {
    // An empty folder means the current one.
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(name, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::optional<std::string> resolveCaseInsensitive(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (exists(path)) return path;
    std::vector<std::string> parts;
    size_t start = 0;
    std::string current;
    if (path[0] == '/') {
        current = "/";
        start = 1;
    }
    // The "<=" lets the piece after the last slash be taken; a trailing slash yields one empty
    // piece, which is skipped.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            // A leading "." keeps the result in the form "./name" rather than a bare name.
            if (part == "." && current.empty()) current = ".";
            continue;
        }
        std::string exact = join(current, part);
        // ".." is joined as written, never looked up.
        if (part == ".." || exists(exact)) {
            current = exact;
            continue;
        }
        auto match = findInFolder(current, part);
        if (!match) return std::nullopt;
        current = join(current, *match);
    }
    if (current.empty()) return std::nullopt;
    return current;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace velmora::tables::io
