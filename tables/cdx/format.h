// The compact compound index file (".cdx"): a sequence of 512-byte pages, every page offset a
// multiple of 512. Integers are unsigned little-endian unless marked BE.
//
// File header = header of the directory tag (1024 bytes at offset 0):
//   0    4  root page of the directory tag
//   4    4  head of the free-page list, 0 when empty
//   8    4  update counter, BE (shared use only; always 0 here)
//   12 1012 as in a tag header
//
// Tag header (1024 bytes at the tag's header offset; every byte not listed is 0):
//   0    4  root page offset
//   4    8  0
//   12   2  key length L (1..240)
//   14   1  options: 0x01 unique, 0x02 temporary, 0x04 custom, 0x08 condition, 0x20 compact,
//           0x40 compound, 0x80 directory tag
//   15   1  signature, 1
//   499  1  1 = keys upper-cased before use (ignore case)
//   502  2  1 = descending
//   504  2  offset of the condition text in the pool (= key text length + 1)
//   506  2  length of the condition text with its zero byte
//   508  2  offset of the key text in the pool (0)
//   510  2  length of the key text with its zero byte
//   512 512 text pool: key text, 0, condition text, 0, zeros
//
// Page, common part:
//   0    2  attributes: bit 0 root, bit 1 leaf
//   2    2  number of keys n
//   4    4  left sibling (0xFFFFFFFF none)
//   8    4  right sibling (0xFFFFFFFF none)
// Interior page: from 12, n entries of L + 8 bytes: key (L), record number (4, BE), child (4, BE).
// Leaf page: see leaf_codec.h.
// Free page: the next free page's offset in bytes 0..3 (0 ends the list), zeros after.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace velmora::tables::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr uint32_t kMaxKeyLength = 240;
constexpr int kMaxLevels = 64;

constexpr uint16_t kAttrRoot = 0x01;
constexpr uint16_t kAttrLeaf = 0x02;

constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptTemporary = 0x02;
constexpr uint8_t kOptCustom = 0x04;
constexpr uint8_t kOptCondition = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptDirectory = 0x80;
constexpr uint8_t kOptNewTag = 0x60;
constexpr uint8_t kOptNewDirectory = 0xE0;

// Directory keys: tag names padded to this length.
constexpr uint32_t kDirectoryKeyLength = 10;

// Offsets within a leaf page.
constexpr uint32_t kLeafFree = 12;
constexpr uint32_t kLeafRecMask = 14;
constexpr uint32_t kLeafDupMask = 18;
constexpr uint32_t kLeafTrailMask = 19;
constexpr uint32_t kLeafRecBits = 20;
constexpr uint32_t kLeafDupBits = 21;
constexpr uint32_t kLeafTrailBits = 22;
constexpr uint32_t kLeafEntryBytes = 23;
constexpr uint32_t kLeafEntries = 24;
constexpr uint32_t kLeafSpace = kPageSize - kLeafEntries;  // 488
constexpr uint32_t kInteriorEntries = 12;
constexpr uint32_t kInteriorSpace = 500;

// The most entries an interior page of key length L holds.
constexpr uint32_t maxInteriorEntries(uint32_t keyLength) {
    return kInteriorSpace / (keyLength + 8);
}

using PageBytes = std::string;  // always kPageSize bytes

inline uint16_t getLe16(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | (u[1] << 8));
}
inline uint32_t getLe32(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
inline uint32_t getBe32(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return (static_cast<uint32_t>(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}
inline void putLe16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void putLe32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void putBe32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

}  // namespace velmora::tables::cdx
