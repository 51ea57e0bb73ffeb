// The memory of held pages: blocks of every size stay apart while in use, freed ones are reused,
// and a held list over the pool behaves as a list.
#include <gtest/gtest.h>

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
