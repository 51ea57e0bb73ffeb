// Tag headers (1024 bytes; layout in format.h) and their validation when a bag is opened.
#pragma once

#include <cstdint>
#include <string>

#include "tables/cdx/format.h"

namespace velmora::tables::cdx {

struct TagHeader {
    uint32_t root = 0;
    uint32_t freeHead = 0;  // file header only
    uint16_t keyLength = 0;
    uint8_t options = kOptNewTag;
    uint8_t signature = 1;
    bool ignoreCase = false;
    bool descending = false;
    std::string keyText;
    std::string conditionText;

    bool isDirectory() const { return (options & kOptDirectory) != 0; }
    bool unique() const { return (options & kOptUnique) != 0; }
    bool temporary() const { return (options & kOptTemporary) != 0; }
    bool custom() const { return (options & kOptCustom) != 0; }
};

// The 1024 header bytes; the four low option bits follow the unique, temporary, custom and
// condition state. REQUIRES: key and condition texts together at most 510 bytes.
std::string encodeTagHeader(const TagHeader& h);

// Reads and validates a header: root not 0, a multiple of 512 and below fileSize; key length
// 1 to 240; the texts within the pool and not overlapping. Throws Corrupt otherwise.
TagHeader parseTagHeader(const std::string& bytes, uint64_t fileSize);

// The header of a fresh directory tag with its root at `root`.
TagHeader directoryHeader(uint32_t root);

}  // namespace velmora::tables::cdx
