/*
 * Reads a table file's records in physical order, in blocks of whole records, and hands each
 * record's bytes to the visitor with its 1-based record number.
 */
#include "tables/cdx/key_source.h"

#include <algorithm>
#include <vector>

#include "runtime/error.h"

namespace velmora::tables::cdx {

bool TableFileSource::forEach(const Visit& visit) {
    // With a record length of zero nothing can be read, so this succeeds only when there are also
    // no records.
    if (recordLength_ == 0) return count_ == 0;
    // Records per block: a record length of 100 gives 655, or 65,500 bytes. A record longer than
    // 65,535 bytes still gets one per block.
    uint32_t perBlock = std::max<uint32_t>(1, 65535u / recordLength_);
    std::vector<char> block(static_cast<size_t>(perBlock) * recordLength_);
    for (uint32_t first = 1; first <= count_;) {
        // The last block takes only the records that remain: 1,000 records at 655 per block read
        // 655, then 345.
        uint32_t n = std::min(perBlock, count_ - first + 1);
        size_t bytes = static_cast<size_t>(n) * recordLength_;
        uint64_t at = headerLength_ + static_cast<uint64_t>(first - 1) * recordLength_;
        if (table_.read(at, block.data(), bytes) != bytes) {
            rt::ErrorRecord e = rt::makeError("DBFCDX", rt::kGenRead, 1010);
            e.fileName = fileName_;
            e.osCode = table_.lastOsCode();
            rt::raiseError(e);
            return false;
        }
        for (uint32_t i = 0; i < n; ++i)
            visit(std::string_view(block.data() + static_cast<size_t>(i) * recordLength_,
                                   recordLength_),
                  first + i);
        first += n;
    }
    return true;
}

}  // namespace velmora::tables::cdx
