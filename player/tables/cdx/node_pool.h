// Memory for the pages an editor holds unpacked: the pages themselves and their lists of keys
// and entries.
//
// A change walks from the root to a leaf through pages met one after another, each most likely
// out of the processor's caches; with the whole tree held (hundreds of thousands of pages) the
// walk also misses the address translation cache at every level. The pool hands out blocks from
// 2 MB chunks that the kernel is asked to back with huge pages (madvise; where it declines, they
// are plain pages), so that what is held sits close together in few translations. Blocks come
// in sizes from 64 bytes to 8 KB (larger ones come from the ordinary heap); a freed block is
// reused for one of its size. When no block is in use, the chunks are kept for the next tree and
// the system is told it may take their pages back (see Pool::releaseAll). Builds with
// AddressSanitizer use the ordinary heap, so that its checks see the blocks.
#pragma once

#include <cstddef>

// Builds with AddressSanitizer (GCC says so with a macro, clang with a feature test) take every
// block and the sorter's runs from the ordinary heap, so that its checks see them.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

namespace velmora::tables::cdx {

// Anonymous memory of `bytes` rounded up to whole 2 MB spans, aligned to them and advised for
// huge pages; zeros at first. Null when the system has none to give.
void* mapHugePages(size_t bytes);
// REQUIRES: p and bytes as given to and by mapHugePages.
void unmapHugePages(void* p, size_t bytes);
// `bytes` rounded up as mapHugePages rounds it.
size_t hugePageSpan(size_t bytes);

// A block of at least `size` bytes, aligned to 64 (a cache line).
void* allocateNode(size_t size);
// REQUIRES: size as allocated.
void freeNode(void* block, size_t size);

// A standard allocator over the pool, for the lists of a held page.
template <typename T>
struct NodeAllocator {
    using value_type = T;
    NodeAllocator() = default;
    template <typename U>
    NodeAllocator(const NodeAllocator<U>&) {}  // NOLINT: rebinding
    T* allocate(size_t n) { return static_cast<T*>(allocateNode(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { freeNode(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const NodeAllocator<U>&) const {
        return true;
    }
};

}  // namespace velmora::tables::cdx
