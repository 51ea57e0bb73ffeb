// Building a tag from a table: determinism, the sort's spill, leaf widths, key order, and deep
// trees walked both ways against a sorted model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tables/cdx/corrupt.h"
#include "tables/cdx/leaf_codec.h"
#include "tests/cdx/cdx_support.h"
#include "tests/cdx/seed.h"

namespace velmora::tables::cdx::testing {
namespace {

// Paths with long shared prefixes, as a song library has them.
std::string randomPath(std::mt19937& rng, size_t maxLen) {
    // Shared prefixes, plus a one-letter one, give keys long common starts as well as short ones.
    static const char* dirs[] = {"C:\\Music\\", "C:\\Music\\Rock\\", "D:\\Songs\\Jazz\\", "x"};
    std::string s = dirs[rng() % 4];
    // Up to 11 letters, about a third of them upper case.
    size_t n = rng() % 12;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(rng() % 3 == 0 ? 'A' + rng() % 26 : 'a' + rng() % 26);
    // About one value in ten gets a trailing blank and about one in seventeen ends up empty. Each
    // is then cut to the field width.
    if (rng() % 10 == 0) s += " ";
    if (rng() % 17 == 0) s.clear();
    if (s.size() > maxLen) s.resize(maxLen);
    return s;
}

// The same seed always yields the same table, which the determinism test relies on.
MemTable randomTable(uint32_t width, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    MemTable t(width);
    for (size_t i = 0; i < n; ++i)
        t.append(randomPath(rng, width));
    return t;
}

// The expected tag content: each value made into a key cut to at most 240 bytes, paired with its
// record number counted from 1, and sorted by keyLess.
std::vector<KeyEntry> sortedModel(const MemTable& t) {
    std::vector<KeyEntry> m;
    uint32_t L = std::min<uint32_t>(t.width(), 240);
    for (uint32_t r = 1; r <= t.count(); ++r)
        m.push_back({makeKey(t.value(r), L, ' ', false), r});
    std::sort(m.begin(), m.end(), keyLess);
    return m;
}

// Walks 512-byte pages from offset 2560 onward and decodes those whose attribute has the leaf bit.
std::vector<DecodedLeaf> allLeaves(const std::string& bytes, uint32_t keyLength) {
    std::vector<DecodedLeaf> out;
    for (size_t at = 2560; at + 512 <= bytes.size(); at += 512) {
        PageBytes p = bytes.substr(at, 512);
        if (getLe16(p.data()) & kAttrLeaf) out.push_back(decodeLeaf(p, keyLength, ' '));
    }
    return out;
}

TEST(Build, SameTableTwiceAndSpillingSortGiveIdenticalFiles) {
    MemTable table = randomTable(40, 3000, testSeed(11));
    std::string a = buildBag(table);
    std::string b = buildBag(table);
    SortOptions tiny;
    tiny.runSize = 7;  // 429 runs through the temporary file
    // Runs of 7 records out of 3000 make 3000 / 7 = 428.6, rounded up to 429. The spilled build
    // must still match byte for byte.
    std::string spilled = buildBag(table, tiny);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, spilled);
    // Checks the bytes against the table, not only against the other build.
    CheckReport r = check(a, &table);
    EXPECT_TRUE(r.ok()) << joinFaults(r);
}

struct WidthCase {
    uint32_t width;
    uint32_t records;
    uint8_t entryBytes;
    uint8_t recBits;
    uint8_t dupBits;
};

// At width 10, 65535 records fit 16 record bits in 3-byte entries, while 65536 need more and get
// 24 bits in 4 bytes. At width 128 the step comes between 255 and 256 records.
TEST(Build, EveryLeafGetsTheWidthTheRecordCountNeeds) {
    const WidthCase cases[] = {
        {10, 300, 3, 16, 4},  {10, 65535, 3, 16, 4}, {10, 65536, 4, 24, 4}, {128, 255, 3, 8, 8},
        {128, 256, 4, 16, 8}, {200, 300, 4, 16, 8},  {240, 300, 4, 16, 8},  {1, 100, 3, 22, 1},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " records " + std::to_string(c.records));
        MemTable table = randomTable(c.width, c.records, 5);
        std::string bytes = buildBag(table);
        auto leaves = allLeaves(bytes, c.width);
        ASSERT_FALSE(leaves.empty());
        for (const DecodedLeaf& d : leaves) {
            EXPECT_EQ(d.params.entryBytes, c.entryBytes);
            EXPECT_EQ(d.params.recBits, c.recBits);
            EXPECT_EQ(d.params.dupBits, c.dupBits);
            // In every case the trail bits equal the duplicate bits.
            EXPECT_EQ(d.params.trailBits, c.dupBits);
        }
        CheckReport r = check(bytes, &table);
        EXPECT_TRUE(r.ok()) << joinFaults(r);
    }
}

// Records 1 and 2 share the 240 cut bytes. The expected order puts the empty key first, "B" before
// "a", and ties by record number, so 1 comes before 2.
TEST(Build, KeysWiderThan240AreCutAndEqualKeysRunByRecordNumber) {
    MemTable table(300);
    std::string common(240, 'k');
    table.append(common + "zzz");  // 1
    table.append(common + "aaa");  // 2: equal to 1 once cut
    table.append("B");             // 3
    table.append("a");             // 4
    table.append("");              // 5
    std::string bytes = buildBag(table);
    CheckReport r = check(bytes, &table);
    ASSERT_TRUE(r.ok()) << joinFaults(r);
    ASSERT_EQ(r.tags.size(), 2u);
    // The built tag is the second entry of the report, and its key length is capped at 240.
    EXPECT_EQ(r.tags[1].keyLength, 240u);
    std::vector<uint32_t> order;
    for (auto& k : r.tags[1].keys)
        order.push_back(k.recno);
    EXPECT_EQ(order, (std::vector<uint32_t>{5, 3, 4, 1, 2}));
}

TEST(Build, PagesAreAllocatedInTheOrderTheyAreStarted) {
    // Keys of 240 distinct bytes: two fit a leaf, so the third key starts the second leaf.
    MemTable table(240);
    for (char c : std::string("abcde"))
        table.append(std::string(240, c));
    std::string bytes = buildBag(table);
    auto attr = [&](size_t at) { return getLe16(bytes.data() + at); };
    EXPECT_EQ(attr(2560), kAttrLeaf);      // first leaf
    EXPECT_EQ(attr(3072), kAttrLeaf);      // second leaf
    EXPECT_EQ(attr(3584) & kAttrLeaf, 0);  // first interior page, started as the first leaf went up
    EXPECT_EQ(attr(4096), kAttrLeaf);      // third leaf
    CheckReport r = check(bytes, &table);
    EXPECT_TRUE(r.ok()) << joinFaults(r);
}

struct TreeCase {
    uint32_t width;
    size_t records;
};

TEST(Build, DeepTreesWalkBothWaysLikeTheSortedModel) {
    uint32_t seed = testSeed(23);
    const TreeCase cases[] = {{240, 700}, {40, 5000}, {10, 30000}, {3, 20000}};
    for (const TreeCase& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        // The seed varies per case, so every width gets different data.
        MemTable table = randomTable(c.width, c.records, seed + c.width);
        auto model = sortedModel(table);
        auto data = std::make_shared<std::string>(buildBag(table));
        auto cols = table.columns();
        auto bag = Bag::load(memFile(data), "mem.cdx", &cols);
        ASSERT_EQ(bag->tags().size(), 1u);
        Tag& tag = *bag->tags()[0];
        CheckReport r = check(*data, &table);
        ASSERT_TRUE(r.ok()) << joinFaults(r);
        EXPECT_GE(r.tags[1].levels, 3u);
        EXPECT_EQ(tag.keyCount(), model.size());

        TagCursor cur(tag);
        size_t i = 0;
        // A forward walk must match the model entry for entry. The 1-based key number is checked
        // at every 97th entry.
        for (bool ok = cur.first(); ok; ok = cur.next(), ++i) {
            ASSERT_LT(i, model.size());
            ASSERT_EQ(cur.entry(), model[i]);
            if (i % 97 == 0) {
                ASSERT_EQ(cur.keyNumber(), i + 1);
            }
        }
        EXPECT_EQ(i, model.size());
        // Backward from the last key, with i counting down from the model's size to zero.
        for (bool ok = cur.last(); ok; ok = cur.previous()) {
            ASSERT_GT(i, 0u);
            ASSERT_EQ(cur.entry(), model[--i]);
        }
        EXPECT_EQ(i, 0u);
        // Finding each pair lands on it.
        for (size_t k = 0; k < model.size(); k += 53) {
            ASSERT_TRUE(cur.seek(model[k].key, model[k].recno));
            ASSERT_EQ(cur.entry(), model[k]);
            ASSERT_EQ(cur.keyNumber(), k + 1);
        }
    }
}

}  // namespace
}  // namespace velmora::tables::cdx::testing
