// Opening damaged and unusual table files: which are refused with which error record, and how
// the accepted ones are taken (widths, offsets, names, record count).
#include <gtest/gtest.h>
#include <unistd.h>

#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::RawColumn;
using testing::rawTable;
using testing::ScratchFolder;

// Each test starts and ends with a reset engine, and every open writes its bytes over the same
// t.dbf in one scratch folder, so a case sees only its own bytes and never the file of the case
// before.
class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::resetEngine(); }
    void TearDown() override { testing::resetEngine(); }

    // Opens the bytes as a table; the first error record, if any, lands in *err.
    bool open(const std::string& bytes, rt::ErrorRecord* err = nullptr) {
        testing::writeBytes(dir.file("t.dbf"), bytes);
        ErrorWatch w(true);
        bool ok = DBUSEAREA(true, rt::Value(), dir.file("t.dbf"));
        // Only the first error record is copied out, and only when one was raised; after a
        // successful open *err keeps whatever the caller put there.
        if (err && !w.errors.empty()) *err = w.errors.front();
        return ok;
    }
    // Valid only while a table is open in the current area, that is after open returned true and
    // before DBCLOSEALL.
    const std::vector<dbf::Column>& columns() { return currentIndex().host->columns(); }

    ScratchFolder dir;
};

TEST_F(LayoutTest, VersionBytesAcceptedAndRefused) {
    struct Case {
        uint8_t version;
        bool accepted;
    };
    // A header length of 65 is the 32-byte header, one 32-byte column descriptor and the one
    // terminator byte: 32 + 32 + 1 = 65.
    const Case cases[] = {{0x03, true},  {0x83, true},  {0xF5, true},  {0xE5, true},
                          {0x06, true},  {0x86, true},  {0xF6, true},  {0xE6, true},
                          {0x30, true},  {0x31, true},  {0x32, true},  {0x04, false},
                          {0x8B, false}, {0x00, false}, {0xFF, false}, {0x02, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        rt::ErrorRecord e;
        bool ok = open(rawTable(c.version, 65, {{"NOME", 'C', 10}}), &e);
        EXPECT_EQ(ok, c.accepted);
        // A refused version gives the corruption record 32/1012 with both retry and default
        // allowed, unlike a refused column below, which allows no retry.
        if (!c.accepted) {
            EXPECT_EQ(e.subsystem, "DBFCDX");
            EXPECT_EQ(e.genCode, 32);
            EXPECT_EQ(e.subCode, 1012);
            EXPECT_EQ(e.description, "Corruption detected");
            EXPECT_EQ(e.fileName, dir.file("t.dbf"));
            EXPECT_TRUE(e.canRetry);
            EXPECT_TRUE(e.canDefault);
            EXPECT_FALSE(USED());
        }
        // Closing after every case, refused or not, leaves no table in use for the next open.
        DBCLOSEALL();
    }
}

TEST_F(LayoutTest, WidthsTakenByTypeLetter) {
    struct Case {
        RawColumn col;
        uint32_t width;  // 0: the table is refused
    };
    // For the first case the width is 4 + 1 × 256 = 260; the recorded widths of the other accepted
    // cases differ from the declared ones where the type letter fixes them, as D declared 10 taken
    // as 8.
    const Case cases[] = {
        {{"A", 'C', 4, 1}, 260},  // bytes 16 and 17 form the width
        {{"A", 'L', 2}, 1},       {{"A", 'D', 10}, 8},     {{"A", 'D', 3}, 3},
        {{"A", 'D', 4}, 4},       {{"A", 'N', 12, 2}, 12}, {{"A", 'I', 0}, 4},
        {{"A", 'I', 2}, 2},       {{"A", 'I', 7}, 4},      {{"A", 'Y', 0}, 8},
        {{"A", '2', 9}, 2},       {{"A", '4', 1}, 4},      {{"A", 'B', 8}, 8},
        {{"A", 'B', 4}, 0},       {{"A", 'T', 4}, 4},      {{"A", 'T', 5}, 0},
        {{"A", '@', 8}, 8},       {{"A", '+', 4}, 4},      {{"A", '+', 8}, 0},
        {{"A", 'M', 10}, 10},     {{"A", 'X', 10}, 0},     {{"A", '0', 2}, 0},
        {{"A", '0', 2, 0, 1}, 2}, {{"A", 'C', 0}, 0},      {{"A", 'N', 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.col.type) + " declared " + std::to_string(c.col.width));
        rt::ErrorRecord e;
        // The stored record length is the deletion flag, the column under test and the 5 bytes of
        // B: a D column taken as 8 gives 1 + 8 + 5 = 14; a refused case has no expected width and
        // passes -1.
        const int stored = c.width != 0 ? static_cast<int>(1 + c.width + 5) : -1;
        // Header length 97 holds two descriptors: 32 + 2 × 32 + 1.
        bool ok = open(rawTable(0x03, 97, {c.col, {"B", 'C', 5}}, "", true, 0, stored), &e);
        ASSERT_EQ(ok, c.width != 0);
        if (ok) {
            ASSERT_EQ(columns().size(), 2u);
            EXPECT_EQ(columns()[0].width, c.width);
            EXPECT_EQ(columns()[1].offset, 1 + c.width);  // later columns follow the taken width
            EXPECT_EQ(currentIndex().host->recordLength(), 1 + c.width + 5);
        } else {
            EXPECT_EQ(e.genCode, 32);
            EXPECT_FALSE(e.canRetry);  // a refused column cannot be retried
            EXPECT_TRUE(e.canDefault);
        }
        DBCLOSEALL();
    }
}

TEST_F(LayoutTest, ColumnNamesFollowTheNameRule) {
    struct Case {
        std::string stored;
        std::string name;  // "": refused
    };
    // Leading whitespace and trailing spaces are dropped, letters are upper-cased, and the name is
    // cut to 10 bytes; a name of only spaces or one that starts with a zero byte is refused, and a
    // byte above 127 is kept as it is.
    const Case cases[] = {{"nome", "NOME"},      {"  \t\r\nnome", "NOME"},
                          {"nome  ", "NOME"},    {std::string("ABCDEFGHIJK"), "ABCDEFGHIJ"},
                          {"   ", ""},           {std::string("\0NOME", 5), ""},
                          {"n\xE9me", "N\xE9ME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        bool ok = open(rawTable(0x03, 65, {{c.stored, 'C', 10}}));
        ASSERT_EQ(ok, !c.name.empty());
        if (ok) {
            EXPECT_EQ(columns()[0].name, c.name);
        }
        DBCLOSEALL();
    }
}

TEST_F(LayoutTest, DamagedHeadersAreRefusedWithTheirErrors) {
    struct Case {
        const char* what;
        std::string bytes;
        int genCode;
        bool canRetry;
    };
    std::string good = rawTable(0x03, 65, {{"NOME", 'C', 10}});
    std::string lowHeader = good;
    lowHeader[8] = 20;  // header length below 32
    // The header claims 129 bytes, four descriptor slots, but the file ends at byte 70, six bytes
    // into the second slot.
    std::string cutDescriptors = rawTable(0x03, 129, {{"NOME", 'C', 10}}).substr(0, 70);
    std::vector<RawColumn> wide;
    // Each column is 0xFF + 0x33 × 256 = 13311 bytes wide, and the five of them with the flag byte
    // come to 66556, more than the two-byte record length can hold; the header length is 32 × 6 +
    // 1 = 225.
    for (int i = 0; i < 5; ++i)
        wide.push_back({"C" + std::to_string(i), 'C', 0xFF, 0x33});
    // Widths damaged in a table with records: the columns no longer add up to the record
    // length, and the first header write would cut the file to whole records of the wrong length.
    const std::string records = " aaaaaaaaaa bbbbbbbbbb cccccccccc";
    std::string widthHighByte = rawTable(0x03, 65, {{"NOME", 'C', 10}}, records);
    // The first descriptor begins at byte 32 and its width sits at offset 16 and 17 in it, so a 1
    // at 17 makes the width 10 + 256.
    widthHighByte[32 + 17] = 1;  // 266 bytes
    std::string widthGrown = rawTable(0x03, 65, {{"NOME", 'C', 10}}, records);
    // Each stored record is 11 bytes (flag plus 10), so a width of 40 or 4 no longer adds up to
    // the record length held in the header.
    widthGrown[32 + 16] = 40;
    std::string widthShrunk = rawTable(0x03, 65, {{"NOME", 'C', 10}}, records);
    widthShrunk[32 + 16] = 4;
    const Case cases[] = {
        {"a text width grown by its high byte", widthHighByte, 32, false},
        {"a text width grown", widthGrown, 32, false},
        {"a text width shrunk", widthShrunk, 32, false},
        {"a record length of 0", rawTable(0x03, 65, {{"NOME", 'C', 10}}, records, true, 0, 0), 32,
         false},
        {"empty file", "", 23, true},
        {"header of 31 bytes", good.substr(0, 31), 23, true},
        {"not a table", std::string(200, 'x'), 32, true},
        {"header length below 32", lowHeader, 32, false},
        {"descriptor area cut short", cutDescriptors, 32, true},
        {"columns wider than a record may be", rawTable(0x03, 32 * 6 + 1, wide), 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ErrorRecord e;
        EXPECT_FALSE(open(c.bytes, &e));
        EXPECT_EQ(e.genCode, c.genCode);
        // The two error kinds differ in their sub-code: 23 goes with 1010, 32 with 1012.
        EXPECT_EQ(e.subCode, c.genCode == 23 ? 1010 : 1012);
        EXPECT_EQ(e.osCode, 0);
        EXPECT_EQ(e.canRetry, c.canRetry);
        EXPECT_FALSE(USED());
        EXPECT_EQ(testing::readBytes(dir.file("t.dbf")), c.bytes);  // nothing repaired
    }
}

TEST_F(LayoutTest, RetryRepeatsTheFailedStep) {
    // Version 0x04 is refused with retry allowed, so every retry answered by the handler runs the
    // same header check again and fails again.
    testing::writeBytes(dir.file("t.dbf"), rawTable(0x04, 65, {{"NOME", 'C', 10}}));
    ErrorWatch w(true);
    w.retries = 2;
    EXPECT_FALSE(DBUSEAREA(true, rt::Value(), dir.file("t.dbf")));
    EXPECT_EQ(w.errors.size(), 3u);  // two retries, then the default
}

TEST_F(LayoutTest, DescriptorsEndAtTerminatorOrSlotCount) {
    // Header length 97 leaves two slots; a third descriptor beyond them is not read.
    std::string b = rawTable(0x03, 97, {{"A", 'C', 3}, {"B", 'C', 4}});
    ASSERT_TRUE(open(b));
    EXPECT_EQ(columns().size(), 2u);
    DBCLOSEALL();
    // A header length of 64 (one slot) takes only the first column, no terminator needed.
    b = rawTable(0x03, 97, {{"A", 'C', 3}, {"B", 'C', 4}}, "", true, 0, 4);
    // Byte 8 is the low byte of the header length, and the header length 97 has a high byte of 0,
    // so this makes it 64; the stored record length of 4 is 1 + 3 for column A alone.
    b[8] = 64;
    ASSERT_TRUE(open(b));
    EXPECT_EQ(columns().size(), 1u);
    EXPECT_EQ(currentIndex().host->recordLength(), 4u);
}

TEST_F(LayoutTest, SystemColumnsCountInTheRecordButAreNoFields) {
    // Record length 12 is the flag, the 10 bytes of NOME and the 1 byte of the system column.
    std::string b = rawTable(0x30, 97, {{"NOME", 'C', 10}, {"_NullFlags", '0', 1, 0, 0x05}});
    ASSERT_TRUE(open(b));
    EXPECT_EQ(currentIndex().host->recordLength(), 12u);
    EXPECT_TRUE(readField("NOME").has_value());
    EXPECT_FALSE(readField("_NULLFLAGS").has_value());
}

// Records appended after the last header write (the process stopped before closing): the table
// opens with all of them, and the next header write keeps them.
TEST_F(LayoutTest, RecordsPastTheStoredCountAreKeptByTheNextHeaderWrite) {
    const std::string records = " aaaaaaaaaa bbbbbbbbbb cccccccccc";
    // The header stores a count of 1 while three 11-byte records follow it.
    ASSERT_TRUE(open(rawTable(0x03, 65, {{"NOME", 'C', 10}}, records, false, 1)));
    EXPECT_EQ(RECCOUNT(), 3);
    DBAPPEND();
    assignField("NOME", rt::Value("dddddddddd"));
    DBCLOSEALL();
    const std::string after = testing::readBytes(dir.file("t.dbf"));
    // The appended record follows the three old ones, and the file ends in the byte 0x1A written
    // after the last record.
    EXPECT_EQ(after.substr(65), records + " dddddddddd\x1A");
    // Byte 4 is the low byte of the stored count, now 4 for the three found records and the new
    // one.
    EXPECT_EQ(static_cast<uint8_t>(after[4]), 4);
}

TEST_F(LayoutTest, RecordCountComesFromTheFileSize) {
    struct Case {
        size_t fileRecords;
        size_t extraBytes;
        uint32_t storedCount;
        uint32_t count;
    };
    // The count is the bytes after the header divided by 11, whatever the stored count: 3 records
    // and 7 extra bytes are 40 bytes, 40 / 11 = 3; 5 extra bytes alone give 0.
    const Case cases[] = {{3, 0, 3, 3}, {2, 0, 100, 2}, {3, 7, 0, 3}, {0, 5, 7, 0}, {1, 10, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileRecords);
        std::string recs;
        for (size_t i = 0; i < c.fileRecords; ++i)
            recs += " " + std::string(10, char('a' + i));
        std::string b = rawTable(0x03, 65, {{"NOME", 'C', 10}}, recs, false, c.storedCount);
        b += std::string(c.extraBytes, 'z');
        ASSERT_TRUE(open(b));
        EXPECT_EQ(RECCOUNT(), long(c.count));
        DBCLOSEALL();
    }
}

TEST_F(LayoutTest, DeletionFlagBytes) {
    // Only the '*' flag marks a record deleted; '#' reads like a blank flag.
    std::string recs = "*aaaaa#bbbbb ccccc";
    ASSERT_TRUE(open(rawTable(0x03, 65, {{"NOME", 'C', 5}}, recs)));
    const bool expected[] = {true, false, false};
    for (int n = 1; n <= 3; ++n) {
        DBGOTO(n);
        EXPECT_EQ(DELETED(), expected[n - 1]) << n;
    }
}

}  // namespace
}  // namespace velmora::tables

namespace velmora::tables {
namespace {

TEST(RecordReadTest, ARecordCutFromUnderTheTableIsAReadError) {
    testing::resetEngine();
    testing::ScratchFolder dir;
    const std::string path = dir.file("T.DBF");
    testing::writeBytes(path, testing::rawTable(0x03, 65, {{"NOME", 'C', 4}}, " aaaa bbbb"));
    testing::ErrorWatch w;
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), path));
    // 65 + 5 + 2 keeps the header, the whole first 5-byte record and two bytes of the second.
    ASSERT_EQ(::truncate(path.c_str(), 65 + 5 + 2), 0);  // record 2 is now cut short
    DBGOTO(2);
    // With neither retry nor default allowed, the read error reaches the caller as a thrown
    // StopError.
    try {
        (void)readField("NOME");
        ADD_FAILURE() << "no error";
    } catch (const testing::StopError& e) {
        EXPECT_EQ(e.record.genCode, 23);
        EXPECT_EQ(e.record.subCode, 1010);
        EXPECT_EQ(e.record.description, "Read error");
        EXPECT_EQ(e.record.fileName, path);
        EXPECT_FALSE(e.record.canRetry);
        EXPECT_FALSE(e.record.canDefault);
    }
    // Had the handler let it go on, the half-read record takes no changes.
    testing::ErrorWatch lenient(true);
    // This handler answers Default to every error, so the failed read goes on with a blank record.
    rt::setErrorHandler([](const rt::ErrorRecord&) { return rt::ErrorAnswer::Default; });
    // Skipping by 0 reads the current record again, under the lenient handler.
    DBSKIP(0);
    EXPECT_EQ(readField("NOME")->text(), "    ");
    assignField("NOME", rt::Value("zzzz"));
    DBGOTO(1);
    // The change to the half-read record is not written when moving to record 1: the file is still
    // 72 bytes.
    EXPECT_EQ(testing::readBytes(path).size(), 65u + 7);
    testing::resetEngine();
}

}  // namespace
}  // namespace velmora::tables
