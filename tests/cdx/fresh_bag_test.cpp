// The fresh single-tag bag, byte for byte, written out by hand from the file layout.
#include <gtest/gtest.h>

#include "tests/cdx/cdx_support.h"

namespace velmora::tables::cdx::testing {
namespace {

struct Bytes {
    std::string b;
    explicit Bytes(size_t n) : b(n, '\0') {}
    void u8(size_t at, unsigned v) { b[at] = static_cast<char>(v); }
    void u16(size_t at, unsigned v) { u8(at, v & 0xFF), u8(at + 1, v >> 8); }
    void u32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(at + i, (v >> (8 * i)) & 0xFF);
    }
    void text(size_t at, const std::string& s) { b.replace(at, s.size(), s); }
};

// The directory header at 0, the directory root at 1024 and the header of tag NOME at 1536.
Bytes expectedHead(uint32_t keyLength) {
    Bytes x(3072);
    x.u32(0, 1024);  // directory root
    x.u16(12, 10);   // key length
    x.u8(14, 0xE0);  // options
    x.u8(15, 1);     // signature
    x.u16(504, 1), x.u16(506, 1), x.u16(508, 0), x.u16(510, 1);

    size_t r = 1024;  // directory root leaf with the key "NOME      " -> 1536
    x.u16(r + 0, 3), x.u16(r + 2, 1), x.u32(r + 4, 0xFFFFFFFF), x.u32(r + 8, 0xFFFFFFFF);
    x.u16(r + 12, 481), x.u32(r + 14, 0xFFFF), x.u8(r + 18, 0x0F), x.u8(r + 19, 0x0F);
    x.u8(r + 20, 16), x.u8(r + 21, 4), x.u8(r + 22, 4), x.u8(r + 23, 3);
    x.u8(r + 24, 0x00), x.u8(r + 25, 0x06), x.u8(r + 26, 0x60);
    x.text(r + 508, "NOME");

    size_t t = 1536;  // tag header
    x.u32(t + 0, 2560), x.u16(t + 12, keyLength), x.u8(t + 14, 0x60), x.u8(t + 15, 1);
    x.u16(t + 504, 5), x.u16(t + 506, 1), x.u16(t + 508, 0), x.u16(t + 510, 5);
    x.text(t + 512, "nome");
    return x;
}

void leafHead(Bytes& x, size_t at, unsigned count, unsigned freeBytes) {
    x.u16(at + 0, 3), x.u16(at + 2, count), x.u32(at + 4, 0xFFFFFFFF), x.u32(at + 8, 0xFFFFFFFF);
    x.u16(at + 12, freeBytes), x.u32(at + 14, 0xFFFF), x.u8(at + 18, 0x0F), x.u8(at + 19, 0x0F);
    x.u8(at + 20, 16), x.u8(at + 21, 4), x.u8(at + 22, 4), x.u8(at + 23, 3);
}

TEST(FreshBag, EmptyTableGivesTheFresh3072ByteBag) {
    MemTable table(10);
    std::string got = buildBag(table);
    Bytes x = expectedHead(10);
    leafHead(x, 2560, 0, 488);
    ASSERT_EQ(got.size(), 3072u);
    EXPECT_EQ(got, x.b);
    EXPECT_TRUE(check(got, &table).ok()) << joinFaults(check(got, &table));
}

TEST(FreshBag, KeysOfOneLeafStayIn3072Bytes) {
    // Blank key first, a capital B before a small a, equal keys by record number.
    MemTable table(10);
    for (const char* v : {"Bob", "alice", "", "Bob"})
        table.append(v);
    std::string got = buildBag(table);

    Bytes x = expectedHead(10);
    size_t l = 2560;
    leafHead(x, l, 4, 488 - 4 * 3 - 8);
    const unsigned entries[] = {0x03, 0x00, 0xA0,   // rec 3, dup 0, trail 10
                                0x01, 0x00, 0x70,   // rec 1, dup 0, trail 7: "Bob"
                                0x04, 0x00, 0x73,   // rec 4, dup 3, trail 7: nothing stored
                                0x02, 0x00, 0x50};  // rec 2, dup 0, trail 5: "alice"
    for (size_t i = 0; i < 12; ++i)
        x.u8(l + 24 + i, entries[i]);
    x.text(l + 509, "Bob");
    x.text(l + 504, "alice");

    ASSERT_EQ(got.size(), 3072u);
    EXPECT_EQ(got, x.b);
    EXPECT_TRUE(check(got, &table).ok()) << joinFaults(check(got, &table));
}

TEST(FreshBag, TagHeaderCarriesTheKeyLengthOfTheField) {
    MemTable table(80);
    std::string got = buildBag(table);
    Bytes x = expectedHead(80);
    ASSERT_EQ(got.size(), 3072u);
    EXPECT_EQ(got.substr(0, 2560), x.b.substr(0, 2560));
}

}  // namespace
}  // namespace velmora::tables::cdx::testing
