// The counts leaf packing takes from a key's bytes: the pad bytes at its end and the bytes it
// shares with the key before it, against a count byte by byte, for every length a key can have
// and runs of pad anywhere in it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tables/cdx/leaf_codec.h"
#include "tests/cdx/seed.h"

namespace velmora::tables::cdx {
namespace {

uint32_t trailByBytes(const std::string& k, char pad) {
    size_t end = k.size();
    while (end > 0 && k[end - 1] == pad)
        --end;
    return static_cast<uint32_t>(k.size() - end);
}

uint32_t sharedByBytes(const std::string& a, const std::string& b, uint32_t limit) {
    uint32_t d = 0;
    while (d < limit && d < a.size() && d < b.size() && a[d] == b[d])
        ++d;
    return d;
}

TEST(KeyBytesTest, TrailAndSharedCountsAgreeWithACountByteByByte) {
    std::mt19937 rng(testing::testSeed(41));
    for (char pad : {' ', '\0'}) {
        for (uint32_t length = 0; length <= kMaxKeyLength; ++length) {
            for (int round = 0; round < 20; ++round) {
                // Bytes of every value, a pad byte now and then inside, and pad at the end.
                std::string k(length, pad);
                const uint32_t kept = length == 0 ? 0 : rng() % (length + 1);
                for (uint32_t i = 0; i < kept; ++i)
                    k[i] = rng() % 5 == 0 ? pad : static_cast<char>(rng());
                ASSERT_EQ(trailCount(k, pad), trailByBytes(k, pad))
                    << "length " << length << " kept " << kept << " pad " << int(pad);
                std::string other = k;
                if (length > 0 && rng() % 4 != 0) other[rng() % length] ^= 1;
                const uint32_t limit = length == 0 ? 0 : rng() % (length + 1);
                ASSERT_EQ(sharedPrefix(k, other, limit), sharedByBytes(k, other, limit))
                    << "length " << length << " limit " << limit;
            }
        }
    }
}

}  // namespace
}  // namespace velmora::tables::cdx
