/*
 * Splits paths at the last "/" and joins folder and name with exactly one slash between them.
 */
#include "paths/file_names.h"

namespace velmora::paths {

std::string folderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view folder = path.substr(0, slash);
    // find_first_not_of gives npos for an empty part too, so both "/a.mp3" and "//a.mp3" yield
    // "/".
    if (folder.find_first_not_of('/') == std::string_view::npos) return "/";
    return std::string(folder);
}

std::string nameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    // A folder already ending in "/" gets no second slash, so "/" and "a" give "/a".
    if (out.back() != '/') out += '/';
    return out + std::string(name);
}

std::string withSlashes(std::string_view name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

}  // namespace velmora::paths
