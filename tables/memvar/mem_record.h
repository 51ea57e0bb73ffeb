// The records of a .MEM file: one variable each, a 32-byte header and the value's data; the
// file ends with the end byte 1Ah. The layout is at the top of mem_record.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace velmora::tables::memvar {

constexpr char kEndByte = 0x1A;
constexpr size_t kHeaderSize = 32;
constexpr size_t kNameSize = 10;
constexpr size_t kMaxStoredText = 65534;

// The bytes of one record for the variable; nothing for a value of a kind the file does not
// hold (nil, list, closure). REQUIRES: name is in upper case.
std::optional<std::string> encodeRecord(std::string_view name, const rt::Value& v);

struct MemRecord {
    std::string name;  // the header's name bytes up to the first zero
    rt::Value value;
};

// Reads records one after another from a byte source that gives up to n bytes into buf and
// answers how many it gave (fewer only at the end of the file).
class MemReader {
  public:
    using Source = std::function<size_t(char* buf, size_t n)>;
    enum class Step {
        Record,   // a record read in full: record() holds it
        Dropped,  // an unknown type letter, or data cut short: nothing to apply
        End,      // no further complete header
    };

    explicit MemReader(Source source) : source_(std::move(source)) {}
    Step next();
    const MemRecord& record() const { return record_; }

  private:
    bool readExactly(char* buf, size_t n);
    Source source_;
    MemRecord record_;
};

}  // namespace velmora::tables::memvar
