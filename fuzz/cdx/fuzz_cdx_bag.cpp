// Opens arbitrary bytes as an index bag beside a table of 50 records with a text field NOME of
// width 10, walks every tag both ways, counts and numbers its keys, and runs the checker. Any
// crash, hang or unbounded walk is a finding; "Corruption detected" is the expected answer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "player/runtime/error.h"
#include "player/tables/cdx/bag.h"
#include "player/tables/cdx/checker.h"
#include "player/tables/cdx/corrupt.h"

namespace cdx = velmora::tables::cdx;
namespace io = velmora::tables::io;

namespace {

constexpr uint32_t kRecords = 50;

class BytesFile final : public io::File {
  public:
    explicit BytesFile(std::string data) : data_(std::move(data)) {}
    size_t read(uint64_t offset, void* buf, size_t n) override {
        if (offset >= data_.size()) return 0;
        size_t k = std::min<size_t>(n, data_.size() - offset);
        std::memcpy(buf, data_.data() + offset, k);
        return k;
    }
    size_t write(uint64_t, const void*, size_t) override { return 0; }
    uint64_t size() override { return data_.size(); }
    bool truncate(uint64_t) override { return false; }
    bool sync() override { return true; }
    const std::string& path() const override { return path_; }

  private:
    std::string data_;
    std::string path_ = "fuzz.cdx";
};

class Records final : public cdx::KeySource {
  public:
    uint32_t count() const override { return kRecords; }
    bool forEach(const Visit& visit) override {
        for (uint32_t r = 1; r <= kRecords; ++r) {
            std::string rec = " k" + std::to_string(r * 37 % 101);
            rec.resize(11, ' ');
            visit(rec, r);
        }
        return true;
    }
};

void walk(cdx::Tag& tag) {
    cdx::TagCursor c(tag);
    uint32_t n = 0;
    for (bool ok = c.first(); ok; ok = c.next()) {
        if (++n % 7 == 0) c.keyNumber();
    }
    for (bool ok = c.last(); ok; ok = c.previous()) {
    }
    tag.keyCount();
    c.seek(std::string(tag.keyLength(), 'k'), 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        velmora::rt::setErrorHandler(
            [](const velmora::rt::ErrorRecord&) { return velmora::rt::ErrorAnswer::Default; });
        return true;
    }();
    (void)once;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    velmora::tables::dbf::Column nome;
    nome.name = "NOME";
    nome.width = 10;
    nome.offset = 1;
    std::vector<velmora::tables::dbf::Column> columns{nome};
    try {
        auto bag = cdx::Bag::load(std::make_unique<BytesFile>(bytes), "fuzz.cdx", &columns);
        for (auto& t : bag->tags()) {
            try {
                walk(*t);
            } catch (const cdx::Corrupt&) {
            }
        }
    } catch (const cdx::Corrupt&) {
    }
    cdx::PageFile pages(std::make_unique<BytesFile>(bytes));
    Records records;
    cdx::CheckTable table{&records, &columns};
    cdx::checkBag(pages, &table);
    return 0;
}
