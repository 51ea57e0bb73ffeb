// The memory the engine holds for an open bag, against a model that counts every block the
// process takes from the heap: while songs are added to a library it stays within its bound,
// and once the table and its bag are closed it is all given back. This binary counts the heap
// through its own operator new and delete, so it holds no other tests.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tables/cdx/orders.h"
#include "tables/workarea/commands.h"
#include "tests/cdx/layer_fixture.h"
#include "tests/cdx/nome_table.h"

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void* take(size_t n, size_t align = 0) {
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (n + align - 1) / align * align)
                  : std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    const size_t live = gLive += malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void give(void* p) {
    if (p == nullptr) return;
    gLive -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    return take(n);
}
void* operator new[](size_t n) {
    return take(n);
}
void* operator new(size_t n, std::align_val_t a) {
    return take(n, static_cast<size_t>(a));
}
void* operator new[](size_t n, std::align_val_t a) {
    return take(n, static_cast<size_t>(a));
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return take(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, size_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t) noexcept {
    give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    give(p);
}

namespace velmora::tables {
namespace {

// Song paths of a library: folders shared by many songs, names of their own.
std::vector<std::string> songPaths(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) {
        std::string s = "C:\\Users\\maria\\Music\\Artist " + std::to_string(rng() % 40) +
                        "\\Album " + std::to_string(rng() % 30) + "\\";
        for (int k = 0, len = 8 + static_cast<int>(rng() % 30); k < len; ++k)
            s += static_cast<char>('a' + rng() % 26);
        out.push_back(s + ".mp3");
    }
    return out;
}

class HeldMemoryTest : public testing::LayerFixture {};

TEST_F(HeldMemoryTest, AnOpenBagStaysWithinItsBoundAndGivesEverythingBackAtClose) {
    // A library whose bag is far larger than what the engine may hold of it unpacked.
    testing::writeBytes(dir.file("ARQ.DBF"), testing::tableWith(254, songPaths(30000, 1)));
    build("ARQ");
    DBCLOSEALL();
    const std::vector<std::string> added = songPaths(4000, 2);
    auto import = [&] {
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        for (const std::string& v : added) {
            DBAPPEND();
            assignField("NOME", rt::Value(v));
        }
        DBCLOSEALL();
    };
    import();  // whatever the process keeps for good (settings, names) is taken here
    const size_t start = gLive.load();
    gPeak = start;
    import();
    const size_t held = gPeak.load() - start;
    EXPECT_EQ(gLive.load(), start);
    // The unpacked pages an editor keeps (its interior pages, here all of them, and 512 KiB of
    // leaves), the cache of packed leaves (at most 5 MiB) and the rest of one record's work.
    EXPECT_LT(held, size_t(16) << 20);
    EXPECT_GT(held, size_t(4) << 20);  // the bound, not a bag held as it is read
}

}  // namespace
}  // namespace velmora::tables
