/*
 * Writes each notice's message as one prefixed line to stderr.
 */
#include <cstdio>

#include "kit/media/media_backend.h"

namespace velmora::media {

void printNotice(const Notice& notice) {
    std::fprintf(stderr, "velmora: %s\n", notice.message.c_str());
}

}  // namespace velmora::media
