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

void freeNode(void* block) {
    ::operator delete(block);
}

#else

namespace {

constexpr size_t kChunk = size_t(2) << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free = nullptr;
    char* top = nullptr;  // the unused rest of the newest chunk
    size_t left = 0;
    size_t live = 0;
    std::vector<void*> chunks;

    // A chunk aligned to its size, so that it can be one huge page.
    char* newChunk() {
        void* m =
            ::mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(m);
        const uintptr_t aligned = (start + kChunk - 1) & ~(kChunk - 1);
        if (aligned > start) ::munmap(m, aligned - start);
        const uintptr_t end = start + 2 * kChunk;
        if (end > aligned + kChunk)
            ::munmap(reinterpret_cast<void*>(aligned + kChunk), end - aligned - kChunk);
        auto* chunk = reinterpret_cast<char*>(aligned);
        ::madvise(chunk, kChunk, MADV_HUGEPAGE);
        chunks.push_back(chunk);
        return chunk;
    }

    void releaseAll() {
        for (void* c : chunks)
            ::munmap(c, kChunk);
        chunks.clear();
        free = nullptr;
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
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    ++p.live;
    if (p.free != nullptr) {
        FreeBlock* b = p.free;
        p.free = b->next;
        return b;
    }
    if (p.left < size) {
        try {
            p.top = p.newChunk();
        } catch (...) {
            --p.live;
            throw;
        }
        p.left = kChunk;
    }
    void* b = p.top;
    p.top += size;
    p.left -= size;
    return b;
}

void freeNode(void* block) {
    if (block == nullptr) return;
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free;
    p.free = b;
    if (--p.live == 0) p.releaseAll();
}

#endif

}  // namespace velmora::tables::cdx
