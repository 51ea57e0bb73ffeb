#include "player/tables/cdx/node_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace velmora::tables::cdx {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

size_t hugePageSpan(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* mapHugePages(size_t bytes) {
    const size_t span = hugePageSpan(bytes);
    // One span more than asked for, so that an aligned start lies inside; the ends are given
    // back.
    void* m = ::mmap(nullptr, span + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(m);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = start + span + kHugePage;
    if (aligned > start) ::munmap(m, aligned - start);
    if (end > aligned + span)
        ::munmap(reinterpret_cast<void*>(aligned + span), end - aligned - span);
    auto* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, span, MADV_HUGEPAGE);
    return p;
}

void unmapHugePages(void* p, size_t bytes) {
    ::munmap(p, hugePageSpan(bytes));
}

namespace {

// Every block starts on a cache line, from the pool or not: held entries and keys are aligned so.
constexpr std::align_val_t kLine{64};

}  // namespace

#if defined(VELMORA_ADDRESS_SANITIZER)

void* allocateNode(size_t size) {
    return ::operator new(size, kLine);
}

void freeNode(void* block, size_t size) {
    ::operator delete(block, size, kLine);
}

#else

namespace {

constexpr size_t kChunk = kHugePage;
// Size classes: multiples of 64 bytes up to 512, then of 256 up to 8 KB (held keys and
// entries take about 256 bytes each, so their lists waste little).
constexpr size_t kClasses = 8 + 30;
constexpr size_t kLargest = 8192;

struct FreeBlock {
    FreeBlock* next;
};

size_t blockOf(size_t c) {
    return c < 8 ? (c + 1) * 64 : 512 + (c - 7) * 256;
}

// The class of a size. REQUIRES: size <= kLargest.
size_t classOf(size_t size) {
    if (size <= 512) return size == 0 ? 0 : (size - 1) / 64;
    return 8 + (size - 512 - 1) / 256;
}

// The pool is taken for a few instructions at a time, by one thread nearly always: a flag spun
// on costs less than a mutex's calls.
class SpinLock {
  public:
    void lock() {
        while (taken_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { taken_.clear(std::memory_order_release); }

  private:
    std::atomic_flag taken_ = ATOMIC_FLAG_INIT;
};

struct Pool {
    SpinLock lock;
    FreeBlock* free[kClasses] = {};
    char* top = nullptr;  // the unused rest of the chunk in use
    size_t left = 0;
    size_t live = 0;
    std::vector<void*> chunks;  // every chunk mapped, kept for the pool's life
    size_t used = 0;            // chunks[0 .. used) hand out blocks; the rest wait to be used

    // The next chunk kept, else a new one, aligned to its size so that it can be one huge page.
    void newChunk() {
        char* chunk = nullptr;
        if (used < chunks.size()) {
            chunk = static_cast<char*>(chunks[used]);
        } else {
            chunk = static_cast<char*>(mapHugePages(kChunk));
            if (chunk == nullptr) throw std::bad_alloc();
            chunks.push_back(chunk);
        }
        ++used;
        // What was left of the chunk before goes to the free lists, largest blocks first.
        for (size_t c = kClasses; c-- > 0;) {
            const size_t size = blockOf(c);
            while (left >= size) {
                auto* b = reinterpret_cast<FreeBlock*>(top);
                b->next = free[c];
                free[c] = b;
                top += size;
                left -= size;
            }
        }
        top = chunk;
        left = kChunk;
    }

    // With no block in use, the chunks stay mapped for the next tree, and the system may take
    // their pages back whenever it needs the memory (MADV_FREE: until it does, they are used
    // again as they are; a page it took comes back as zeros). A new tree, or a table opened
    // again, then grows into memory already there instead of faulting in and zeroing fresh
    // pages, which on a virtual machine that hands freed memory back to its host took about 15 %
    // of an append of 100,000 records. The first chunk is left as it is, for the small trees made
    // and dropped again and again (a new tag, a table opened for a moment).
    void releaseAll() {
        for (size_t i = 1; i < used; ++i)
            ::madvise(chunks[i], kChunk, MADV_FREE);
        used = 0;
        for (FreeBlock*& f : free)
            f = nullptr;
        top = nullptr;
        left = 0;
        if (!chunks.empty()) newChunk();
    }
};

Pool& pool() {
    static Pool* p = new Pool;  // outlives every static holder of nodes
    return *p;
}

}  // namespace

void* allocateNode(size_t size) {
    if (size > kLargest) return ::operator new(size, kLine);
    const size_t c = classOf(size);
    const size_t block = blockOf(c);
    Pool& p = pool();
    std::lock_guard<SpinLock> hold(p.lock);
    if (p.free[c] != nullptr) {
        FreeBlock* b = p.free[c];
        p.free[c] = b->next;
        ++p.live;
        return b;
    }
    if (p.left < block) p.newChunk();
    void* b = p.top;
    p.top += block;
    p.left -= block;
    ++p.live;
    return b;
}

void freeNode(void* block, size_t size) {
    if (block == nullptr) return;
    if (size > kLargest) {
        ::operator delete(block, size, kLine);
        return;
    }
    const size_t c = classOf(size);
    Pool& p = pool();
    std::lock_guard<SpinLock> hold(p.lock);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    if (--p.live == 0) p.releaseAll();
}

#endif

}  // namespace velmora::tables::cdx
