// What the user is told about a song path that names no plain file to play, in one short phrase
// for the notice "Cannot play "PATH": PHRASE.".
#pragma once

#include <string>

namespace velmora::media {

// "it is not a file" for a folder, a pipe, a device or a socket (reached through links or not),
// "it cannot be read" for an entry that cannot be looked at or followed (a link loop, a folder on
// the way that may not be searched), "the file does not exist" for no entry or a dangling link.
// The path is found by the file-name rule of paths/resolve.h.
std::string whyNoPlainFile(const std::string& path);

// The phrase for an open of a file that failed with errno err.
std::string whyOpenFailed(int err);

}  // namespace velmora::media
