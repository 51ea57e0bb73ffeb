/*
 * Resolves a path component by component: each part that exists as written is kept, otherwise the
 * folder built so far is read and the case-insensitive match least in byte order is used. A path
 * that exists exactly as given is returned at once, without any folder being read.
 */
#include "kit/media/resolve_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace velmora::media {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    // Both must end together: a prefix match such as "song" against "song.mp3" fails.
    return i == a.size() && b[i] == '\0';
}

// The entry of `folder` ("" for the current one) named `name` without regard to case.
std::optional<std::string> findInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = ::readdir(dir)) {
        // The comparison is as std::string, so when several entries match, byte order picks one.
        if (sameIgnoringCase(name, entry->d_name) && (!best || entry->d_name < *best))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::optional<std::string> resolvePath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (exists(path)) return path;

    // A leading slash keeps the result absolute; the loop skips the empty part before it.
    std::string resolved = path.front() == '/' ? "/" : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;

        std::string candidate = resolved + part;
        // "." and ".." are kept as written, never searched for.
        if (part != "." && part != ".." && !exists(candidate)) {
            std::optional<std::string> found = findInFolder(resolved, part);
            if (!found) return std::nullopt;
            candidate = resolved + *found;
        }
        resolved = candidate;
        if (end < path.size()) resolved += '/';
    }
    return exists(resolved) ? std::optional<std::string>(resolved) : std::nullopt;
}

}  // namespace velmora::media
