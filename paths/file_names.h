// Splitting and joining paths. "/" is the only folder separator.
//
//   path            folder          name
//   "a.mp3"         ""              "a.mp3"
//   "/a.mp3"        "/"             "a.mp3"
//   "//a.mp3"       "/"             "a.mp3"
//   "/m/b/a.mp3"    "/m/b"          "a.mp3"
//   "/m/b/"         "/m/b"          ""
//
// Names compare without regard to case for the letters a to z only (paths/letter_case.h); other
// bytes must be equal.
#pragma once

#include <string>
#include <string_view>

namespace velmora::paths {

// The folder part: everything before the last "/", or "/" when that is all slashes; "" for a
// bare name.
std::string folderOf(std::string_view path);

// The part after the last "/"; the whole path when it has none.
std::string nameOf(std::string_view path);

// The name inside the folder: "" gives the name alone, "/" gives "/name".
std::string joinPath(std::string_view folder, std::string_view name);

// The name with every "\" made "/": the program's names use either between folders.
std::string withSlashes(std::string_view name);

}  // namespace velmora::paths
