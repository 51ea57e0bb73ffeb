// How a file name the program gives reaches an existing entry on a file system whose names are
// case-sensitive. One rule for every layer (tables, settings file, songs, pictures, logs):
//
// - The exact name wins when that entry exists and is of the kind wanted.
// - Otherwise the entry of the same folder whose name equals it without regard to letter case
//   (a to z only), when there is exactly one of the kind wanted.
// - Among several such entries, the least in byte order ("SONG.MP3" before "Song.mp3" before
//   "song.mp3"), so the answer never depends on the order in which a folder lists its entries.
//
// A path is resolved one "/"-separated component at a time by this rule: every component but
// the last must be a folder, the last must be of the kind the caller wants (a trailing "/" makes
// it a folder). "." and ".." are taken as written; repeated slashes count as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::paths {

// The kind of entry the last component must be.
enum class Want {
    Any,     // any entry, a dangling link included
    File,    // a plain file (links followed)
    Folder,  // a folder (links followed)
};

// The rule above on a list of names present: the one that `wanted` picks, nothing when none
// equals it without regard to case.
std::optional<std::string> pickName(std::string_view wanted,
                                    const std::vector<std::string>& present);

// The existing entry that path names, relative paths against the current folder: the path as
// given when it exists exactly as the kind wanted, else the path with each component replaced
// by the entry the rule picks. Nothing when some component has no such entry, or path is empty.
std::optional<std::string> resolve(std::string_view path, Want last = Want::Any);

// The entry a name stands for when it is opened or written: the plain file the rule picks, else
// whatever entry it picks (a folder of that name, so that the open is refused rather than the
// name taken as free).
std::optional<std::string> findEntry(std::string_view path);

// Where a file of that name is created or replaced: findEntry(path), else the name in its folder
// as found by the rule. Nothing when that folder does not exist.
std::optional<std::string> createTarget(std::string_view path);

// Every entry of the wanted kind in path's folder (the folder found by the rule) whose name
// equals path's last component without regard to case, exact one included, in byte order.
std::vector<std::string> caseVariants(std::string_view path, Want kind);

}  // namespace velmora::paths
