// The cache of packed pages against a std::map model: random puts, finds and erases over a few
// capacities, offsets crowded onto few pages so that probe runs collide, wrap and lose entries
// from their middle. Every page the cache says it keeps holds the bytes last put there, it never
// keeps more than its capacity, and a page it lost stays lost until it is put again.
#include "tables/cdx/page_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>

#include "tests/cdx/seed.h"

namespace velmora::tables::cdx {
namespace {

std::string pageBytes(uint32_t offset, uint32_t version) {
    std::string b(512, '\0');
    for (size_t i = 0; i < b.size(); i += 8) {
        std::memcpy(&b[i], &offset, 4);
        std::memcpy(&b[i + 4], &version, 4);
    }
    return b;
}

TEST(PageCacheTest, KeepsWhatWasPutLastWithinItsCapacity) {
    const uint32_t seed = testing::testSeed(7);
    for (size_t capacity : {1u, 3u, 64u, 65u, 200u}) {
        SCOPED_TRACE(capacity);
        std::mt19937 rng(seed + static_cast<uint32_t>(capacity));
        PageCache cache(capacity);
        std::map<uint32_t, std::string> model;  // what was put last, kept or not
        const uint32_t pages = static_cast<uint32_t>(capacity * 3 + 5);
        for (uint32_t step = 0; step < 20000; ++step) {
            const uint32_t offset = 512 * (rng() % pages);
            switch (rng() % 4) {
                case 0:
                case 1: {
                    const std::string b = pageBytes(offset, step);
                    std::memcpy(cache.put(offset), b.data(), 512);
                    model[offset] = b;
                    ASSERT_NE(cache.find(offset), nullptr);
                    break;
                }
                case 2: {
                    const char* p = cache.find(offset);
                    if (p != nullptr) {
                        ASSERT_TRUE(model.count(offset)) << offset;
                        ASSERT_EQ(std::string(p, 512), model[offset]) << offset;
                    }
                    break;
                }
                default:
                    cache.erase(offset);
                    model.erase(offset);
                    ASSERT_EQ(cache.find(offset), nullptr);
            }
            ASSERT_LE(cache.size(), capacity);
        }
        size_t found = 0;
        for (uint32_t p = 0; p < pages; ++p)
            if (const char* b = cache.find(512 * p)) {
                ++found;
                ASSERT_EQ(std::string(b, 512), model[512 * p]);
            }
        EXPECT_EQ(found, cache.size());
        cache.clear();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(cache.find(0), nullptr);
    }
}

TEST(PageCacheTest, APageUsedSinceTheHandPassedOutlastsOneThatWasNot) {
    PageCache cache(4);
    for (uint32_t p = 0; p < 4; ++p)
        cache.put(512 * p);
    // The first newcomer clears every mark and takes the first slot; page 1 is then used again.
    cache.put(512 * 10);
    ASSERT_EQ(cache.find(0), nullptr);
    ASSERT_NE(cache.find(512), nullptr);
    cache.put(512 * 11);  // passes page 1, takes page 2's slot
    EXPECT_NE(cache.find(512), nullptr);
    EXPECT_EQ(cache.find(1024), nullptr);
}

}  // namespace
}  // namespace velmora::tables::cdx
