#include "player/tables/cdx/node_pool.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace velmora::tables::cdx {

#if defined(__SANITIZE_ADDRESS__)

void* allocateNode(size_t size) {
    return ::operator new(size);
}

void freeNode(void* block, size_t size) {
    ::operator delete(block, size);
}

#else

namespace {

constexpr size_t kChunk = size_t(2) << 20;
constexpr size_t kSmallest = 64;  // size class 0
constexpr size_t kClasses = 8;    // 64 bytes to 8 KB

struct FreeBlock {
    FreeBlock* next;
};

// The class of a size, kClasses when it is too large for the pool.
size_t classOf(size_t size) {
    size_t c = 0;
    for (size_t s = kSmallest; s < size; s *= 2)
        if (++c == kClasses) break;
    return c;
}

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    char* top = nullptr;  // the unused rest of the newest chunk
    size_t left = 0;
    size_t live = 0;
    std::vector<void*> chunks;

    // A chunk aligned to its size, so that it can be one huge page.
    void newChunk() {
        void* m =
            ::mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(m);
        const uintptr_t aligned = (start + kChunk - 1) & ~(kChunk - 1);
        const uintptr_t end = start + 2 * kChunk;
        if (aligned > start) ::munmap(m, aligned - start);
        if (end > aligned + kChunk)
            ::munmap(reinterpret_cast<void*>(aligned + kChunk), end - aligned - kChunk);
        auto* chunk = reinterpret_cast<char*>(aligned);
        ::madvise(chunk, kChunk, MADV_HUGEPAGE);
        chunks.push_back(chunk);
        // What was left of the chunk before goes to the free lists, largest blocks first.
        for (size_t c = kClasses; c-- > 0;) {
            const size_t size = kSmallest << c;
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

    void releaseAll() {
        for (void* c : chunks)
            ::munmap(c, kChunk);
        chunks.clear();
        for (FreeBlock*& f : free)
            f = nullptr;
        top = nullptr;
        left = 0;
    }
};

Pool& pool() {
    static Pool* p = new Pool;  // outlives every static holder of nodes
    return *p;
}

}  // namespace

void* allocateNode(size_t size) {
    const size_t c = classOf(size);
    if (c == kClasses) return ::operator new(size);
    const size_t block = kSmallest << c;
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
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
    const size_t c = classOf(size);
    if (c == kClasses) {
        ::operator delete(block, size);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    if (--p.live == 0) p.releaseAll();
}

#endif

}  // namespace velmora::tables::cdx
