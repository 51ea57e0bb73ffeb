// Small helpers for the index tests: an in-memory file, a table of one text field NOME held in
// memory, and building a bag from it without a work area.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tables/cdx/bag.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/key_source.h"
#include "tables/io/file.h"

namespace velmora::tables::cdx::testing {

// A file whose bytes live in a shared string, so a test can look at them after the bag that
// owned the file is gone.
class MemFile final : public io::File {
  public:
    explicit MemFile(std::shared_ptr<std::string> data, std::string path = "mem.cdx")
        : data_(std::move(data)), path_(std::move(path)) {}
    size_t read(uint64_t offset, void* buf, size_t n) override {
        if (offset >= data_->size()) return 0;
        size_t k = std::min<size_t>(n, data_->size() - offset);
        std::memcpy(buf, data_->data() + offset, k);
        return k;
    }
    size_t write(uint64_t offset, const void* buf, size_t n) override {
        if (data_->size() < offset + n) data_->resize(offset + n, '\0');
        std::memcpy(data_->data() + offset, buf, n);
        return n;
    }
    uint64_t size() override { return data_->size(); }
    bool truncate(uint64_t length) override {
        data_->resize(length, '\0');
        return true;
    }
    bool sync() override { return true; }
    const std::string& path() const override { return path_; }

  private:
    std::shared_ptr<std::string> data_;
    std::string path_;
};

inline std::unique_ptr<io::File> memFile(std::shared_ptr<std::string> data) {
    return std::make_unique<MemFile>(std::move(data));
}

// Records of a table with one text field NOME of `width` bytes: byte 0 the deletion flag.
class MemTable final : public KeySource {
  public:
    explicit MemTable(uint32_t width) : width_(width) {}
    void append(std::string value) {
        value.resize(width_, ' ');
        records_.push_back(" " + value);
    }
    uint32_t count() const override { return static_cast<uint32_t>(records_.size()); }
    bool forEach(const Visit& visit) override {
        for (size_t i = 0; i < records_.size(); ++i)
            visit(records_[i], static_cast<uint32_t>(i + 1));
        return true;
    }
    std::vector<dbf::Column> columns() const {
        dbf::Column c;
        c.name = "NOME";
        c.type = 'C';
        c.width = width_;
        c.offset = 1;
        return {c};
    }
    std::string value(uint32_t recno) const { return records_[recno - 1].substr(1); }
    uint32_t width() const { return width_; }

  private:
    uint32_t width_;
    std::vector<std::string> records_;
};

// The definition of the tag NOME over the table's field.
inline TagSpec nomeSpec(const MemTable& t) {
    TagSpec s;
    s.name = "NOME";
    s.keyText = "nome";
    s.keyLength = std::min<uint32_t>(t.width(), 240);
    s.keyColumn = 0;
    s.keyOffset = 1;
    s.keyWidth = t.width();
    return s;
}

// A fresh bag with the tag NOME built from the table; returns the file's bytes.
inline std::string buildBag(MemTable& table, SortOptions sort = {}) {
    auto data = std::make_shared<std::string>();
    auto bag = Bag::create(memFile(data), "mem.cdx");
    bag->addTag(nomeSpec(table), &table, sort);
    bag->endWrite();
    return *data;
}

// The checker's report on the bytes, against the table when one is given.
inline CheckReport check(const std::string& bytes, MemTable* table = nullptr) {
    PageFile pages(memFile(std::make_shared<std::string>(bytes)));
    if (table == nullptr) return checkBag(pages);
    auto cols = table->columns();
    CheckTable t{table, &cols};
    return checkBag(pages, &t);
}

inline std::string joinFaults(const CheckReport& r) {
    std::string s;
    for (auto& f : r.faults)
        s += f + "\n";
    return s;
}

}  // namespace velmora::tables::cdx::testing
