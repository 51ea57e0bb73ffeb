// Arbitrary bytes as an index bag beside a table of 50 records with a text field NOME of width
// 10 and a numeric field NUM, in two ways:
//   - loaded from memory: every tag walked both ways, its keys counted and numbered, and the
//     integrity checker run against the table;
//   - as the table's production bag in a scratch folder, through the work area: opened with the
//     table and walked in its first order, then kept by appends and edits; made anew tag by tag
//     by ORDCREATE (of a text and of a numeric key) and kept again; rebuilt by emptying.
// Any crash, hang or unbounded walk is a finding; "Corruption detected" is the expected answer,
// and every error that allows it is answered "default" (the others unwind as the error stop
// would end the program).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/engine_session.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "tables/cdx/bag.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/corrupt.h"
#include "tables/cdx/orders.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"

namespace cdx = velmora::tables::cdx;
namespace io = velmora::tables::io;
namespace rt = velmora::rt;
namespace t = velmora::tables;
using velmora::fuzz::guarded;
using velmora::fuzz::Stop;

namespace {

constexpr uint32_t kRecords = 50;
constexpr uint32_t kHeaderLength = 32 + 2 * 32 + 1;

// Record r: NOME "k" and a number, NUM that number less 50, with two decimals.
std::string record(uint32_t r) {
    std::string nome = "k" + std::to_string(r * 37 % 101);
    nome.resize(10, ' ');
    char num[16];
    std::snprintf(num, sizeof num, "%8.2f", static_cast<double>(r * 37 % 101) - 50);
    return " " + nome + num;
}

std::string tableBytes() {
    std::string b(kHeaderLength, '\0');
    b[0] = 0x03;
    b[8] = static_cast<char>(kHeaderLength);
    b[10] = 1 + 10 + 8;  // the record length the columns add up to
    const struct {
        const char* name;
        char type;
        uint8_t width, decimals;
    } columns[] = {{"NOME", 'C', 10, 0}, {"NUM", 'N', 8, 2}};
    for (size_t i = 0; i < 2; ++i) {
        char* d = &b[32 + i * 32];
        std::memcpy(d, columns[i].name, std::strlen(columns[i].name));
        d[11] = columns[i].type;
        d[16] = static_cast<char>(columns[i].width);
        d[17] = static_cast<char>(columns[i].decimals);
    }
    b[kHeaderLength - 1] = 0x0D;
    for (uint32_t r = 1; r <= kRecords; ++r)
        b += record(r);
    return b + '\x1A';
}

std::vector<t::dbf::Column> tableColumns() {
    t::dbf::Column nome;
    nome.name = "NOME";
    nome.width = 10;
    nome.offset = 1;
    t::dbf::Column num;
    num.name = "NUM";
    num.type = 'N';
    num.width = 8;
    num.decimals = 2;
    num.offset = 11;
    return {nome, num};
}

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
        for (uint32_t r = 1; r <= kRecords; ++r)
            visit(record(r), r);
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

void inMemory(const std::string& bytes) {
    std::vector<t::dbf::Column> columns = tableColumns();
    try {
        auto bag = cdx::Bag::load(std::make_unique<BytesFile>(bytes), "fuzz.cdx", &columns);
        for (auto& tag : bag->tags()) {
            try {
                walk(*tag);
            } catch (const cdx::Corrupt&) {
            }
        }
    } catch (const cdx::Corrupt&) {
    } catch (const Stop&) {  // a key type or width error, which stops the program
    }
    cdx::PageFile pages(std::make_unique<BytesFile>(bytes));
    Records records;
    cdx::CheckTable table{&records, &columns};
    cdx::checkBag(pages, &table);
}

// --- through the work area ---------------------------------------------------------------

const std::string& folder() {
    return velmora::fuzz::scratchFolder("cdx");
}

void writeFile(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((folder() + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool open() {
    return t::DBUSEAREA(true, rt::Value(), folder() + "/FUZZ");
}

// Both ways in the controlling order, at most a few hundred moves, with the order's queries.
void walkOrder() {
    int moves = 0;
    for (t::DBGOTOP(); !t::EOF_() && ++moves < 300; t::DBSKIP(1)) {
        (void)t::ORDKEYNO();
        (void)t::ORDKEYVAL();
    }
    for (t::DBGOBOTTOM(); !t::BOF() && ++moves < 600; t::DBSKIP(-1)) {
    }
    (void)t::ORDKEYCOUNT();
}

// Appends and edits: every tag of every open bag is kept.
void keep(long seed) {
    for (long i = 0; i < 4; ++i) {
        t::DBAPPEND();
        t::assignField("NOME", rt::Value("n" + std::to_string(seed * 7 + i)));
        t::assignField("NUM", rt::Value::number(static_cast<double>(i) - seed, 5, 2));
    }
    for (long r = 1; r <= 10; r += 3) {
        t::DBGOTO(r);
        t::assignField("NOME", rt::Value("e" + std::to_string(r + seed)));
    }
    t::DBGOTO(2);
}

void throughWorkArea(const std::string& bytes) {
    static const std::string table = tableBytes();
    const std::string bag = folder() + "/FUZZ";
    writeFile("FUZZ.DBF", table);
    writeFile("FUZZ.cdx", bytes);
    guarded([&] {
        if (!open()) return;
        t::DBSETINDEX(rt::Value(bag));
        walkOrder();
        keep(1);
        walkOrder();
    });
    writeFile("FUZZ.DBF", table);
    writeFile("FUZZ.cdx", bytes);
    guarded([&] {
        if (!open()) return;
        t::ORDCONDSET();
        t::ORDCREATE(rt::Value(bag), rt::Value("NOME"), rt::Value("nome"));
        keep(2);
        walkOrder();
        t::ORDCREATE(rt::Value(bag), rt::Value("NUM"), rt::Value("num"));
        keep(3);
        walkOrder();
    });
    guarded([&] {
        if (!open()) return;
        t::DBSETINDEX(rt::Value(bag));
        t::DBZAP();
        keep(4);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        velmora::fuzz::installStopAsUnwind();
        t::installIndexLayer();
        return true;
    }();
    (void)once;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    inMemory(bytes);
    rt::resetSettings();
    rt::SET(rt::kSetHardCommit, rt::Value(false));
    throughWorkArea(bytes);
    return 0;
}
