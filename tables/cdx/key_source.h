// Where a tag build takes its keys from: every record of the table, in physical order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tables/io/file.h"

namespace velmora::tables::cdx {

class KeySource {
  public:
    using Visit = std::function<void(std::string_view record, uint32_t recno)>;
    virtual ~KeySource() = default;
    virtual uint32_t count() const = 0;
    // Calls visit with each record's bytes, records 1 to count(), deleted ones included.
    // Returns false when the records could not be read (the error already raised).
    virtual bool forEach(const Visit& visit) = 0;
};

// The records straight from a table file, read in blocks of whole records of at most 65,535
// bytes (one record when a record is longer). A short read raises DBFCDX/1010 "Read error".
class TableFileSource final : public KeySource {
  public:
    TableFileSource(io::File& table, std::string fileName, uint32_t headerLength,
                    uint32_t recordLength, uint32_t count)
        : table_(table),
          fileName_(std::move(fileName)),
          headerLength_(headerLength),
          recordLength_(recordLength),
          count_(count) {}
    uint32_t count() const override { return count_; }
    bool forEach(const Visit& visit) override;

  private:
    io::File& table_;
    std::string fileName_;
    uint32_t headerLength_, recordLength_, count_;
};

}  // namespace velmora::tables::cdx
