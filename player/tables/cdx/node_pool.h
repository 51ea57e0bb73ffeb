// Memory for the pages an editor holds unpacked.
//
// A change walks from the root to a leaf through pages met one after another, each most likely
// out of the processor's caches; with the whole tree held (hundreds of thousands of pages) the
// walk also misses the address translation cache at every level. The pool hands out blocks of
// one size from 2 MB chunks that the kernel is asked to back with huge pages (madvise; where it
// declines, they are plain pages), so that the pages held sit close together in few
// translations. Freed blocks are reused; when no block is in use the chunks go back to the
// system. Builds with AddressSanitizer use the ordinary heap, so that its checks see the blocks.
#pragma once

#include <cstddef>

namespace velmora::tables::cdx {

// REQUIRES: size is the same on every call (one pool serves one type).
void* allocateNode(size_t size);
void freeNode(void* block);

}  // namespace velmora::tables::cdx
