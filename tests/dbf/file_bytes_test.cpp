// Byte-level effects of the table engine on a table file: what a header write leaves, what an
// unchanged open leaves, where appended records land and how emptying cuts the file.
#include <gtest/gtest.h>

#include "runtime/settings.h"
#include "tables/dbf/today.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::rawTable;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

// The engine is reset before and after each test, so areas opened or settings changed by one test
// do not carry into the next.
class FileBytesTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::resetEngine(); }
    void TearDown() override { testing::resetEngine(); }

    // Header length 65, one column NOME C 80, three records of 81 bytes.
    std::string threeRecords(bool endByte = true, uint32_t storedCount = 3) {
        std::string recs;
        for (char c : {'a', 'b', 'c'})
            recs += " " + std::string(80, c);
        // A header length of 65 is the 32-byte file header, one 32-byte column descriptor and a
        // terminator byte. Each record is 81 bytes: a blank deletion mark and 80 letters.
        // storedCount is what goes into the header's count field, whatever the real number of
        // records.
        return rawTable(0x03, 65, {{"NOME", 'C', 80}}, recs, endByte, storedCount);
    }
    std::string path() { return dir.file("ARQ.dbf"); }
    bool openArq() { return DBUSEAREA(true, rt::Value(), path()); }

    ScratchFolder dir;
    ErrorWatch watch;
};

// Reads four bytes as a little-endian number, walking from the highest byte down and shifting each
// one in. For example, 04 00 00 00 gives 4. The tests use it on offset 4, the header's record
// count.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// The stored count says 999, but the file holds only three records, and the engine reports 3.
TEST_F(FileBytesTest, HeaderLength65WithThreeRecordsOf81Bytes) {
    writeBytes(path(), threeRecords(true, 999));
    ASSERT_EQ(readBytes(path()).size(), 65u + 3 * 81 + 1);
    ASSERT_TRUE(openArq());
    EXPECT_EQ(RECCOUNT(), 3);
    EXPECT_EQ(currentIndex().host->recordLength(), 81u);
    DBGOTO(3);
    EXPECT_EQ(readField("NOME")->text(), std::string(80, 'c'));
}

TEST_F(FileBytesTest, TrailingBytesAreCutAtTheNextHeaderWrite) {
    // The file has no end byte and 40 bytes of junk after the last record.
    writeBytes(path(), threeRecords(false) + std::string(40, 'q'));
    ASSERT_TRUE(openArq());
    EXPECT_EQ(RECCOUNT(), 3);
    DBAPPEND();  // a header write is now due
    assignField("NOME", rt::Value("d"));
    DBCLOSEALL();
    std::string b = readBytes(path());
    // 65 + 4*81 + 1 = 390 bytes: the fourth record overwrote the junk, and the file ends at the
    // new end byte with no junk left.
    ASSERT_EQ(b.size(), 65u + 4 * 81 + 1);
    EXPECT_EQ(b.back(), '\x1A');
    EXPECT_EQ(b.substr(65 + 3 * 81, 81), " d" + std::string(79, ' '));
    EXPECT_EQ(le32(b, 4), 4u);
    // Bytes 10–11 hold the record length, little-endian.
    EXPECT_EQ(uint8_t(b[10]) | (uint8_t(b[11]) << 8), 81);
}

TEST_F(FileBytesTest, ZapCutsTheFileToTheHeaderAndEndByte) {
    writeBytes(path(), threeRecords(false) + std::string(40, 'q'));
    ASSERT_TRUE(openArq());
    DBZAP();
    std::string b = readBytes(path());
    // 66 bytes: the 65-byte header and the end byte, with the stored count cleared to 0.
    ASSERT_EQ(b.size(), 66u);
    EXPECT_EQ(b[65], '\x1A');
    EXPECT_EQ(le32(b, 4), 0u);
    EXPECT_TRUE(EOF_());
    EXPECT_TRUE(BOF());
    // An empty table is at both EOF and BOF, with RECNO at 1.
    EXPECT_EQ(RECNO(), 1);
    EXPECT_EQ(RECCOUNT(), 0);
}

TEST_F(FileBytesTest, DateBytesOfTheHeaderWrite) {
    struct Case {
        dbf::CivilDate date;
        uint8_t year, month, day;
    };
    // The year byte is the year minus 1900, kept to one byte. For example, 2024 gives 124, 2000
    // gives 100, and 2156 gives 256, which wraps to 0.
    const Case cases[] = {{{2024, 2, 29}, 124, 2, 29},
                          {{2156, 7, 1}, 0, 7, 1},
                          {{1999, 12, 31}, 99, 12, 31},
                          {{2000, 1, 1}, 100, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.year);
        writeBytes(path(), threeRecords());
        // Every header write in this pass uses the fixed date. DBZAP then forces a header write.
        dbf::setDateSource([d = c.date] { return d; });
        ASSERT_TRUE(openArq());
        DBZAP();
        DBCLOSEALL();
        std::string b = readBytes(path());
        EXPECT_EQ(uint8_t(b[1]), c.year);
        EXPECT_EQ(uint8_t(b[2]), c.month);
        EXPECT_EQ(uint8_t(b[3]), c.day);
    }
}

TEST_F(FileBytesTest, OpenAndCloseWithoutChangeLeavesTheFileAsItWas) {
    // Including a stale stored count, trailing junk, a missing end byte and odd flags.
    std::string original = threeRecords(false, 77) + "junk";
    // Bytes 28 and 29 are set to values other than those rawTable writes, so any rewrite of them
    // would show in the comparison.
    original[28] = 0x05;
    original[29] = 0x57;
    writeBytes(path(), original);
    ASSERT_TRUE(openArq());
    // Moving, reading and looking at deletion marks must not write anything. The file, including
    // its stale count of 77 and its junk, must close unchanged.
    DBGOTOP();
    (void)readField("NOME");
    DBSKIP(1);
    DBGOBOTTOM();
    DBSKIP(1);
    DBGOTO(2);
    (void)DELETED();
    DBCLOSEALL();
    EXPECT_EQ(readBytes(path()), original);
}

TEST_F(FileBytesTest, HeaderWriteRewritesFlagsAndKeepsReservedBytes) {
    std::string original = threeRecords();
    original[28] = 0x05;
    original[29] = 0x57;  // code-page mark
    for (int i = 12; i < 28; ++i)
        original[i] = char(i);
    original[30] = 0x11;
    writeBytes(path(), original);
    ASSERT_TRUE(openArq());
    DBAPPEND();
    DBCLOSEALL();
    std::string b = readBytes(path());
    EXPECT_EQ(uint8_t(b[0]), 0x03);
    // A header write clears byte 28 but keeps byte 29, bytes 12–27 and byte 30.
    EXPECT_EQ(uint8_t(b[28]), 0x00);  // no production index open
    EXPECT_EQ(uint8_t(b[29]), 0x57);
    EXPECT_EQ(b.substr(12, 16), original.substr(12, 16));
    EXPECT_EQ(uint8_t(b[30]), 0x11);
    // 33 bytes from offset 32: the one column descriptor and its terminator.
    EXPECT_EQ(b.substr(32, 33), original.substr(32, 33));  // descriptors untouched
}

TEST_F(FileBytesTest, VersionByteWrittenBackByKind) {
    struct Case {
        uint8_t read, written;
    };
    // Each version byte comes back as it was read, except 0x32, which is written back as 0x30.
    const Case cases[] = {{0x03, 0x03}, {0x83, 0x83}, {0xF5, 0xF5}, {0x06, 0x06},
                          {0x30, 0x30}, {0x32, 0x30}, {0x31, 0x31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.read));
        std::string b = threeRecords();
        b[0] = char(c.read);
        writeBytes(path(), b);
        ASSERT_TRUE(openArq());
        DBZAP();
        DBCLOSEALL();
        EXPECT_EQ(uint8_t(readBytes(path())[0]), c.written);
    }
}

TEST_F(FileBytesTest, AppendsReachTheFileAtTheNextWritePoint) {
    writeBytes(path(), threeRecords());
    // base = 65 + 3*81 = 308, where the end byte of the original file sits.
    const size_t base = 65 + 3 * 81;
    ASSERT_TRUE(openArq());
    DBAPPEND();
    assignField("NOME", rt::Value("first"));
    EXPECT_EQ(readBytes(path()).size(), base + 1);  // nothing written yet
    DBAPPEND();                                     // writes the first, over the end byte
    assignField("NOME", rt::Value("second"));
    std::string b = readBytes(path());
    EXPECT_EQ(b.size(), base + 81);
    EXPECT_EQ(b.substr(base, 6), " first");
    EXPECT_EQ(le32(b, 4), 3u);  // the header waits for the close
    DBCLOSEALL();
    b = readBytes(path());
    // 308 + 2*81 + 1 = 471: both new records and a fresh end byte, with the count at offset 4 now
    // 5.
    EXPECT_EQ(b.size(), base + 2 * 81 + 1);
    EXPECT_EQ(b.substr(base + 81, 7), " second");
    EXPECT_EQ(b.back(), '\x1A');
    EXPECT_EQ(le32(b, 4), 5u);
    EXPECT_EQ(uint8_t(b[1]), 124);
}

TEST_F(FileBytesTest, EditingARecordLeavesTheHeaderAlone) {
    std::string original = threeRecords();
    writeBytes(path(), original);
    ASSERT_TRUE(openArq());
    DBGOTO(2);
    assignField("NOME", rt::Value("changed"));
    DBDELETE();
    DBCLOSEALL();
    std::string b = readBytes(path());
    ASSERT_EQ(b.size(), original.size());
    EXPECT_EQ(b.substr(0, 65), original.substr(0, 65));
    // Record 2 starts at 65 + 81. Its mark byte is now '*', and the new value is padded with
    // spaces to 80 bytes.
    EXPECT_EQ(b.substr(65 + 81, 81), "*changed" + std::string(73, ' '));
    EXPECT_EQ(b.substr(65, 81), original.substr(65, 81));
    // From 65 + 162 to the end is record 3 and the end byte, both unchanged.
    EXPECT_EQ(b.substr(65 + 162), original.substr(65 + 162));
}

TEST_F(FileBytesTest, BlankRecordOfAppends) {
    // 32*7 + 1 = 225: the 32-byte header, six column descriptors and the terminator.
    writeBytes(path(), rawTable(0x03, 32 * 7 + 1,
                                {{"NOME", 'C', 3},
                                 {"L", 'L', 1},
                                 {"D", 'D', 8},
                                 {"D3", 'D', 3},
                                 {"N", 'N', 4},
                                 {"I", 'I', 4}}));
    ASSERT_TRUE(openArq());
    DBAPPEND();
    DBCLOSEALL();
    std::string b = readBytes(path());
    // The 24-byte blank record is made of 13 spaces (mark, NOME, L and the eight-wide D), three
    // zero bytes for the three-wide D, four spaces for N and four zero bytes for I.
    EXPECT_EQ(b.substr(32 * 7 + 1, 24), std::string(1 + 3 + 1 + 8, ' ') + std::string(3, '\0') +
                                            std::string(4, ' ') + std::string(4, '\0'));
}

}  // namespace
}  // namespace velmora::tables
