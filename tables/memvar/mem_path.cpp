/*
 * Turns a memory-variable file name into a local path: it appends the default extension itself,
 * and leaves separator conversion and the search for an existing file to the shared path rules.
 */
#include "tables/memvar/mem_path.h"

#include "paths/file_names.h"
#include "paths/resolve.h"

namespace velmora::tables::memvar {

std::string memFileName(std::string_view given) {
    size_t folderEnd = given.find_last_of("\\/:");
    std::string_view rest =
        folderEnd == std::string_view::npos ? given : given.substr(folderEnd + 1);
    size_t dot = rest.rfind('.');
    // A dot at position 0 is no extension: ".profile" has rest ".profile" and dot 0, so it becomes
    // ".profile.mem".
    bool hasExtension = dot != std::string_view::npos && dot != 0;
    return std::string(given) + (hasExtension ? "" : ".mem");
}

std::string localPath(std::string_view name) {
    return paths::withSlashes(name);
}

std::optional<std::string> existingFile(const std::string& path) {
    return paths::resolve(path, paths::Want::File);
}

}  // namespace velmora::tables::memvar
