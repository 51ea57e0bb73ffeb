// The operating-system codes that the program's errors report, from errno:
//
//   errno                                          code
//   ENOENT                                         2 file not found (3 when its folder is missing)
//   ENOTDIR                                        3 path not found
//   EACCES EPERM EROFS EISDIR ETXTBSY EWOULDBLOCK  32 held by another opener, or the file may not
//                                                  be opened for writing
//   any other                                      unchanged
#pragma once

#include <string_view>

namespace velmora::paths {

int osCodeOf(int err);

// The same, with ENOENT reported as 3 when path's folder does not exist as a folder (looked up
// by the name rule of resolve.h).
int osCodeOf(int err, std::string_view path);

}  // namespace velmora::paths
