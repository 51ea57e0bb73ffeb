// Tags on numeric, date, timestamp and logical fields: built by ORDCREATE, walked both ways,
// ORDKEYVAL, then kept by appends and edits. Each order is compared with the one this test works
// out from the field bytes on its own, and the integrity checker checks every tag against the
// table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "tables/cdx/checker.h"
#include "tables/cdx/orders.h"
#include "tables/dbf/table_file.h"
#include "tables/io/posix_file_system.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/cdx/cdx_support.h"
#include "tests/cdx/seed.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::ScratchFolder;

// The columns: a numeric with decimals, a date, a logical, a binary integer, a binary double and
// a timestamp, in this order after the deletion byte.
const std::vector<testing::RawColumn> kColumns = {
    {"NUM", 'N', 8, 2}, {"DAY", 'D', 8}, {"FLAG", 'L', 1},
    {"INT", 'I', 4},    {"DBL", 'B', 8}, {"STAMP", 'T', 8},
};
// Each field starts where the one before it ends, after the deletion byte at 0: NUM 1+8=9, DAY
// 9+8=17, FLAG 17+1=18, INT 18+4=22, DBL 22+8=30, STAMP 30+8=38.
constexpr size_t kOffsets[] = {1, 9, 17, 18, 22, 30};
constexpr size_t kRecordLength = 38;
// A 32-byte table header, one 32-byte descriptor for each of the six columns and one byte after
// them, 225 in all.
constexpr uint16_t kHeaderLength = 32 + 6 * 32 + 1;

// Little-endian through the unsigned value, so negatives keep their two's-complement bytes: -5
// gives FB FF FF FF.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// The double's 8 bytes as the machine stores them, which is what rankOf reads back with memcpy.
std::string leDouble(double d) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);
    return s;
}

// The pieces must add up to 1+8+8+1+4+8+4+4 = 38; a NUM or DAY string of the wrong width fails the
// check here.
std::string record(const std::string& num, const std::string& day, char flag, int32_t i, double d,
                   int32_t stampDay, int32_t stampMs) {
    std::string r = " " + num + day + std::string(1, flag) + le32(i) + leDouble(d) +
                    le32(stampDay) + le32(stampMs);
    EXPECT_EQ(r.size(), kRecordLength);
    return r;
}

// Negatives, zero in several spellings, equal values and the extremes of each kind.
std::string initialRecords() {
    // Records 1 and 6 tie on NUM, INT, DBL and STAMP, and record 8 ties with them on STAMP, so
    // ties must come out by record number.
    return record("    3.50", "20240229", 'T', -5, 2.5, 2460000, 500) +
           record("   -2.00", "19991231", 'F', 7, -1e300, 2460000, 499) +
           record("    0.00", "        ", ' ', 0, 0.0, 0, 0) +
           record("   -0.25", "00010101", 'Y', -2147483647 - 1, -0.0, 2459999, 86399999) +
           record(" 1000.00", "20240229", 'f', 2147483647, 1e-300, 2460001, 0) +
           record("    3.50", "20991231", 't', -5, 2.5, 2460000, 500) +
           record("        ", "19991231", 'N', 7, -2.5, 1, 1) +
           record("   -0.00", "20000101", 'T', 1, 1e300, 2460000, 500) +
           record("12345.67", "        ", 'F', -1, -1e-300, 0, 1) +
           record("-9999.99", "20240228", 'y', 0, 0.0, 2459999, 0);
}

// How this test orders a field's bytes, apart from the engine: a number, or a pair for dates
// (empty first) and timestamps (day, then milliseconds), or false before true.
using Rank = std::pair<double, double>;

// Returns a pair so dates and timestamps compare in two steps; the single-value kinds leave the
// second member at 0.
Rank rankOf(size_t column, const std::string& rec) {
    const std::string b = rec.substr(kOffsets[column], kColumns[column].width);
    int32_t a = 0, c = 0;
    double d = 0;
    switch (column) {
        case 0:
            // A blank NUM parses as 0 and ranks with "0.00" and "-0.00"; adding 0.0 turns -0.0
            // into +0.0 so it matches the key value.
            return {std::strtod(b.c_str(), nullptr) + 0.0, 0};
        case 1:
            // Blank dates rank (0,0), before every real date at (1,YYYYMMDD); YYYYMMDD read as a
            // number already sorts by day.
            return {b == "        " ? 0 : 1, b == "        " ? 0 : std::stod(b)};
        case 2:
            // strchr also finds the terminating NUL, so a zero byte has to be ruled out
            // separately; everything outside T, t, Y and y ranks as false.
            return {std::strchr("TtYy", b[0]) != nullptr && b[0] != '\0' ? 1 : 0, 0};
        case 3:
            std::memcpy(&a, b.data(), 4);
            return {a, 0};
        case 4:
            std::memcpy(&d, b.data(), 8);
            return {d + 0.0, 0};
        default:
            std::memcpy(&a, b.data(), 4);
            std::memcpy(&c, b.data() + 4, 4);
            // Day first, then the milliseconds within it, so (2460000,499) comes before
            // (2460000,500).
            return {a, c};
    }
}

// Record numbers in the order of the column's values, equal values by record number.
std::vector<uint32_t> expectedOrder(size_t column, const std::string& records) {
    // Starts from 1..n in ascending order, so stable_sort leaves equal ranks in record-number
    // order.
    const size_t n = records.size() / kRecordLength;
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<uint32_t>(i + 1);
    auto rec = [&](uint32_t r) { return records.substr((r - 1) * kRecordLength, kRecordLength); };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return rankOf(column, rec(x)) < rankOf(column, rec(y));
    });
    return order;
}

// The checker's findings on the bag, against the table's records.
cdx::CheckReport checkAgainstTable(const std::string& bag, const std::string& table) {
    // Reads the table and bag from disk. If the table cannot be read, it returns a report whose
    // only fault says so; the table is never left out.
    io::PosixFileSystem fs;
    int os = 0;
    auto t = dbf::TableFile::read(fs.open(table, io::OpenMode::ReadShared, &os), table);
    if (!t) return {{"cannot read " + table}, {}};
    // The record count comes from the file size, so records appended before the close are counted
    // too.
    cdx::TableFileSource source(t->file(), table, t->layout().headerLength,
                                t->layout().recordLength, t->countFromFileSize());
    cdx::PageFile pages(fs.open(bag, io::OpenMode::ReadShared, &os));
    cdx::CheckTable against{&source, &t->layout().columns};
    return cdx::checkBag(pages, &against);
}

// Each test gets a reset engine with the CDX layer and a fresh ARQ.DBF holding the ten initial
// records.
class KeyTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::resetEngine();
        installIndexLayer();
        testing::writeBytes(
            path(), testing::rawTable(0x03, kHeaderLength, kColumns, initialRecords(), true, 10));
    }
    void TearDown() override {
        DBCLOSEALL();
        testing::resetEngine();
    }
    std::string path() const { return dir.file("ARQ.DBF"); }
    // Cuts the bytes down to whole records, so any byte after the last one is dropped: 90 records
    // give 3420 bytes.
    std::string records() const {
        std::string b = testing::readBytes(path());
        return b.substr(kHeaderLength, (b.size() - kHeaderLength) / kRecordLength * kRecordLength);
    }
    // The cap of about 1000 entries stops an order that loops from hanging the test.
    std::vector<uint32_t> walk(bool forward) {
        std::vector<uint32_t> out;
        forward ? DBGOTOP() : DBGOBOTTOM();
        while ((forward ? !EOF_() : !BOF()) && out.size() <= 1000) {
            out.push_back(static_cast<uint32_t>(RECNO()));
            DBSKIP(forward ? 1 : -1);
        }
        return out;
    }

    ScratchFolder dir;
    ErrorWatch watch;
};

// Each ORDCREATE adds a tag to the same bag, and the walks right after it rely on that tag being
// the one in control.
TEST_F(KeyTypes, EachTypeIsBuiltInTheOrderOfItsValues) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), path()));
    const std::string recs = records();
    for (size_t column = 0; column < kColumns.size(); ++column) {
        const std::string name = kColumns[column].name;
        SCOPED_TRACE(name);
        ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value(name), rt::Value(name));
        std::vector<uint32_t> expect = expectedOrder(column, recs);
        EXPECT_EQ(walk(true), expect);
        std::vector<uint32_t> back = walk(false);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expect);
        // ORDKEYVAL gives the value of the key's type.
        DBGOTOP();
        // ORDKEYVAL at the top gives the smallest value: -9999.99 (record 10), the empty date,
        // false, and for STAMP record 3's (0,0).
        rt::Value v = ORDKEYVAL();
        const std::string first = recs.substr((expect[0] - 1) * kRecordLength, kRecordLength);
        switch (column) {
            case 0:
                ASSERT_TRUE(v.isNumber());
                EXPECT_EQ(v.number().value, -9999.99);
                break;
            case 1:
                ASSERT_TRUE(v.isDate());
                EXPECT_EQ(v.date().julian, 0);  // the empty date comes first
                break;
            case 2:
                ASSERT_TRUE(v.isLogical());
                EXPECT_FALSE(v.logical());
                break;
            case 3:
            case 4:
                ASSERT_TRUE(v.isNumber());
                EXPECT_EQ(v.number().value, rankOf(column, first).first);
                break;
            default:
                ASSERT_TRUE(v.isTimestamp());
                EXPECT_EQ(v.timestamp().julian, 0.0);
        }
        // Every one of the ten records has a key in every tag, blanks included.
        EXPECT_EQ(ORDKEYCOUNT(), 10);
    }
    DBCLOSEALL();
    cdx::CheckReport r = checkAgainstTable(dir.file("ARQ.cdx"), path());
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    // The directory is tags[0], followed by one tag per column, seven in all; the loop below skips
    // the directory.
    EXPECT_EQ(r.tags.size(), 1 + kColumns.size());
    // A numeric, date or timestamp key is 8 bytes long, a logical one 1.
    for (size_t i = 1; i < r.tags.size(); ++i)
        EXPECT_EQ(r.tags[i].keyLength, r.tags[i].name == "FLAG" ? 1u : 8u) << r.tags[i].name;
}

// Only NUM, DAY and FLAG are assigned; INT, DBL and STAMP stay as each append or earlier record
// left them. The check still covers all six tags.
TEST_F(KeyTypes, AppendsAndEditsKeepEveryTypedTagInOrder) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), path()));
    for (const auto& c : kColumns)
        ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value(c.name), rt::Value(c.name));
    uint32_t seed = cdx::testing::testSeed(31);
    std::mt19937 rng(seed);
    // Both 0 and -0.0 appear so that two spellings of zero share a key, and 2451545 is listed
    // twice to give more ties.
    const double numbers[] = {0, -0.0, 3.5, -2, -0.25, 99999.99, -9999.99, 0.01};
    const long days[] = {0, 2451545, 2460370, 1721426, 2451545};
    for (int i = 0; i < 120; ++i) {
        // Every third step edits an existing record, the others append: 40 edits and 80 appends
        // over 120 steps.
        if (i % 3 == 2) {
            DBGOTO(1 + static_cast<long>(rng() % RECCOUNT()));
        } else {
            DBAPPEND();
        }
        // Each field is assigned with odds of three in four, so some steps change only some keys.
        if (rng() % 4 != 0) assignField("NUM", rt::Value::number(numbers[rng() % 8], 5, 2));
        if (rng() % 4 != 0) assignField("DAY", rt::Value(rt::Date{days[rng() % 5]}));
        if (rng() % 4 != 0) assignField("FLAG", rt::Value(rng() % 2 == 0));
    }
    DBCLOSEALL();
    ASSERT_TRUE(watch.errors.empty());
    const std::string recs = records();
    // The ten first records plus the 80 appends.
    ASSERT_EQ(recs.size() / kRecordLength, 10u + 80u);
    cdx::CheckReport r = checkAgainstTable(dir.file("ARQ.cdx"), path());
    ASSERT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    ASSERT_EQ(r.tags.size(), 1 + kColumns.size());
    // The checker lists a tag's keys in stored order, so their record numbers must match the order
    // worked out from the final bytes.
    for (size_t column = 0; column < kColumns.size(); ++column) {
        SCOPED_TRACE(kColumns[column].name);
        auto tag = std::find_if(r.tags.begin(), r.tags.end(), [&](const cdx::TagReport& t) {
            return t.name == kColumns[column].name;
        });
        ASSERT_NE(tag, r.tags.end());
        std::vector<uint32_t> got;
        for (const cdx::KeyEntry& e : tag->keys)
            got.push_back(e.recno);
        EXPECT_EQ(got, expectedOrder(column, recs));
    }
}

}  // namespace
}  // namespace velmora::tables
