// The memory of held pages: blocks of every size stay apart while in use, freed ones are reused,
// a tree made again after all is freed grows into the memory kept, and a held list over the pool
// behaves as a list.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "player/tables/cdx/edit_node.h"
#include "player/tables/cdx/node_pool.h"
#include "tests/cdx/seed.h"

namespace velmora::tables::cdx {
namespace {

TEST(NodePoolTest, BlocksInUseNeverOverlapAgainstAModelOfLiveBlocks) {
    std::mt19937 rng(testing::testSeed(23));
    struct Live {
        size_t size;
        uint8_t fill;
    };
    std::map<char*, Live> live;  // the model: every block in use and the byte it was filled with
    auto intact = [](char* p, const Live& l) {
        for (size_t i = 0; i < l.size; ++i)
            if (static_cast<uint8_t>(p[i]) != l.fill) return false;
        return true;
    };
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            // Mostly the sizes of held lists, sometimes past the largest pooled size.
            const size_t size = rng() % 8 == 0 ? 1 + rng() % 12000 : 252 * (1 + rng() % 12);
            auto* p = static_cast<char*>(allocateNode(size));
            ASSERT_NE(p, nullptr);
            // Held entries and keys are aligned to cache lines, in every build.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << size;
            const auto fill = static_cast<uint8_t>(rng());
            std::memset(p, fill, size);
            ASSERT_TRUE(live.emplace(p, Live{size, fill}).second) << "block handed out twice";
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            ASSERT_TRUE(intact(it->first, it->second)) << "block written over at step " << step;
            freeNode(it->first, it->second.size);
            live.erase(it);
        }
    }
    for (auto& [p, l] : live) {
        EXPECT_TRUE(intact(p, l));
        freeNode(p, l.size);
    }
}

TEST(NodePoolTest, ATreeMadeAgainAfterAllIsFreedTakesTheSameMemoryIntact) {
    // Several chunks' worth of blocks, freed to the last one, then asked for again in the same
    // order: the kept chunks serve them (the same blocks, none of them mapped anew), and every
    // block holds what is written into it.
    const std::vector<size_t> sizes = [] {
        std::mt19937 rng(testing::testSeed(31));
        std::vector<size_t> s;
        for (int i = 0; i < 30000; ++i)
            s.push_back(i % 4 == 0 ? 104 : 252 * (1 + rng() % 9));
        return s;
    }();
    auto make = [&](std::vector<char*>& blocks) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks.push_back(static_cast<char*>(allocateNode(sizes[i])));
            std::memset(blocks.back(), static_cast<int>(i % 251), sizes[i]);
        }
        for (size_t i = 0; i < sizes.size(); ++i)
            for (size_t k = 0; k < sizes[i]; k += 97)
                ASSERT_EQ(static_cast<uint8_t>(blocks[i][k]), i % 251) << "block " << i;
    };
    auto drop = [&](std::vector<char*>& blocks) {
        for (size_t i = sizes.size(); i-- > 0;)
            freeNode(blocks[i], sizes[i]);
    };
    std::vector<char*> first, second;
    make(first);
    drop(first);
#if !defined(__SANITIZE_ADDRESS__)
    // The last block lies in a later chunk than the first: that chunk is still mapped.
    unsigned char resident = 0;
    auto* page =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(first.back()) & ~uintptr_t(4095));
    EXPECT_EQ(::mincore(page, 4096, &resident), 0) << "a chunk went back to the system";
#endif
    make(second);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(first, second);
#endif
    drop(second);
}

TEST(NodePoolTest, HeldListsGrowShrinkAndMoveTheirKeysWhole) {
    HeldKeys keys;
    for (uint32_t r = 1; r <= 40; ++r)
        keys.insert(keys.begin() + (r % 2 == 0 ? 0 : static_cast<long>(keys.size())),
                    HeldKey{SlotKey(std::string(240, static_cast<char>('a' + r % 26))), r});
    keys.erase(keys.begin() + 5, keys.begin() + 35);
    keys.shrink_to_fit();
    HeldKeys moved = std::move(keys);
    ASSERT_EQ(moved.size(), 10u);
    for (const HeldKey& k : moved) {
        EXPECT_EQ(std::string_view(k.key), std::string(240, static_cast<char>('a' + k.recno % 26)));
    }
    // The first five were put in front (even record numbers, last first); the last five behind.
    EXPECT_EQ(moved.front().recno, 40u);
    EXPECT_EQ(moved.back().recno, 39u);
}

}  // namespace
}  // namespace velmora::tables::cdx
