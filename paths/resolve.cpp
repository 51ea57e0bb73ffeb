/*
 * Finds the existing entry that a path names on a case-sensitive file system. resolve first tries
 * the path as given, then walks it one component at a time. Wherever the exact name is absent, it
 * lists the folder with matchingNames and lets pickName choose among the names that are equal
 * without regard to case. isKind tests each candidate with stat, or with lstat for Want::Any.
 * findEntry, createTarget and caseVariants build on resolve for opening, creating and listing case
 * variants.
 */
#include "paths/resolve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "paths/file_names.h"
#include "paths/letter_case.h"

namespace velmora::paths {

namespace {

bool isKind(const std::string& path, Want kind) {
    struct stat st {};
    switch (kind) {
        case Want::Any:
            return ::lstat(path.c_str(), &st) == 0;
        case Want::File:
            return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        case Want::Folder:
            return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

// The names of folder's entries ("" the current folder) equal to name without regard to case
// and of the kind wanted, in the folder's own order.
std::vector<std::string> matchingNames(const std::string& folder, std::string_view name,
                                       Want kind) {
    std::vector<std::string> out;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened yields no names, which resolve takes as no match.
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (equalsNoCase(entry, name) && isKind(joinPath(folder, entry), kind))
            out.emplace_back(entry);
    }
    ::closedir(dir);
    return out;
}

}  // namespace

std::optional<std::string> pickName(std::string_view wanted,
                                    const std::vector<std::string>& present) {
    std::optional<std::string> best;
    for (const std::string& name : present) {
        // An exact name returns at once; otherwise the least case-equal name is kept, so wanting
        // "SONG.MP3" among "song.mp3" and "Song.mp3" gives "Song.mp3".
        if (name == wanted) return name;
        if (equalsNoCase(name, wanted) && (!best || name < *best)) best = name;
    }
    return best;
}

std::optional<std::string> resolve(std::string_view path, Want last) {
    if (path.empty()) return std::nullopt;
    const bool trailingSlash = path.back() == '/';
    if (trailingSlash) last = Want::Folder;
    const std::string given(path);
    if (isKind(given, last)) return given;

    std::vector<std::string_view> parts;
    // start may run one past the end so that the last part is still taken. Empty parts from
    // leading, doubled or trailing slashes are skipped, so "//m//a/" gives "m" and "a".
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // The split drops a leading slash, so an absolute path restarts from "/".
    std::string current = path.front() == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const Want kind = i + 1 == parts.size() ? last : Want::Folder;
        const std::string exact = joinPath(current, parts[i]);
        // "." and ".." pass without any check.
        if (parts[i] == "." || parts[i] == ".." || isKind(exact, kind)) {
            current = exact;
            continue;
        }
        std::optional<std::string> found =
            pickName(parts[i], matchingNames(current, parts[i], kind));
        if (!found) return std::nullopt;
        current = joinPath(current, *found);
    }
    // Because "." or ".." may end the path unchecked, the kind is tested once more here.
    if (current.empty() || !isKind(current, last)) return std::nullopt;
    if (trailingSlash && current.back() != '/') current += '/';
    return current;
}

std::optional<std::string> findEntry(std::string_view path) {
    if (auto file = resolve(path, Want::File)) return file;
    return resolve(path, Want::Any);
}

std::optional<std::string> createTarget(std::string_view path) {
    if (auto existing = findEntry(path)) return existing;
    const std::string folder = folderOf(path);
    // A bare name that matches nothing is created in the current folder under the name as given.
    if (folder.empty()) return nameOf(path);
    const std::optional<std::string> dir = resolve(folder, Want::Folder);
    if (!dir) return std::nullopt;
    // Only the folder goes through the rule; the new name keeps its own case, so "MUSIC/New.txt"
    // with a folder "music" present gives "music/New.txt".
    return joinPath(*dir, nameOf(path));
}

std::vector<std::string> caseVariants(std::string_view path, Want kind) {
    const std::string name = nameOf(path);
    if (name.empty()) return {};
    const std::string folder = folderOf(path);
    std::optional<std::string> dir =
        folder.empty() ? std::optional<std::string>("") : resolve(folder, Want::Folder);
    if (!dir) return {};
    std::vector<std::string> names = matchingNames(*dir, name, kind);
    // The names are sorted so the result never depends on the order in which the folder lists its
    // entries.
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string& n : names)
        out.push_back(joinPath(*dir, n));
    return out;
}

}  // namespace velmora::paths
