// OPENBASEX and CLOSEBASEX in a scratch folder holding the two song tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "player/commands/song_tables.h"
#include "player/runtime/library.h"
#include "player/runtime/variables.h"
#include "player/tables/cdx/checker.h"
#include "player/tables/cdx/orders.h"
#include "player/tables/io/posix_file_system.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::commands {
namespace {

namespace tb = velmora::tables;
using tb::testing::ErrorWatch;
using tb::testing::ScratchDir;
using tb::testing::StopError;

std::string tableWith(uint8_t width, const std::vector<std::string>& values) {
    std::string records;
    for (auto v : values) {
        v.resize(width, ' ');
        records += " " + v;
    }
    return tb::testing::rawTable(0x03, 65, {{"NOME", 'C', width}}, records, true,
                                 static_cast<uint32_t>(values.size()));
}

bool bagIsSound(const std::string& path) {
    tb::io::PosixFileSystem fs;
    int os = 0;
    auto f = fs.open(path, tb::io::OpenMode::ReadShared, &os);
    if (!f) return false;
    tb::cdx::PageFile pages(std::move(f));
    tb::cdx::CheckReport r = tb::cdx::checkBag(pages);
    return r.ok() && r.tags.size() == 2 && r.tags[1].name == "NOME";
}

class SongTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tb::testing::resetEngine();
        rt::resetVariables();
        tb::installIndexLayer();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        before_ = buf;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        tb::DBCLOSEALL();
        tb::testing::resetEngine();
        ASSERT_EQ(chdir(before_.c_str()), 0);
    }
    void writeTables(const std::vector<std::string>& paths) {
        std::vector<std::string> names;
        for (auto& p : paths)
            names.push_back(p.substr(p.find_last_of('\\') + 1));
        tb::testing::writeBytes(dir.file("ARQ.DBF"), tableWith(100, paths));
        tb::testing::writeBytes(dir.file("SINGLE.DBF"), tableWith(40, names));
    }
    // The records of the selected area in key order, walked forward.
    std::vector<long> walkSelected() {
        std::vector<long> out;
        for (tb::DBGOTOP(); !tb::EOF_() && out.size() < 1000; tb::DBSKIP(1)) {
            EXPECT_EQ(tb::ORDKEYNO(), static_cast<long>(out.size() + 1));
            out.push_back(tb::RECNO());
        }
        return out;
    }
    std::string nome() {
        auto v = tb::readField("NOME");
        return v && v->isText() ? v->text() : "<none>";
    }

    ScratchDir dir;
    ErrorWatch watch;
    std::string before_;
};

TEST_F(SongTablesTest, BothTablesEmpty) {
    writeTables({});
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::ALIAS(), "SINGLE");
    EXPECT_EQ(tb::INDEXORD(), 1);
    EXPECT_TRUE(tb::EOF_());
    EXPECT_EQ(nome(), std::string(40, ' '));
    EXPECT_EQ(rt::readName("nome").text(), std::string(40, ' '));  // a plain read: the name table
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    EXPECT_TRUE(tb::EOF_());
    CLOSEBASEX();
    EXPECT_EQ(tb::testing::readBytes(dir.file("ARQ.cdx")).size(), 3072u);
    EXPECT_EQ(tb::testing::readBytes(dir.file("SINGLE.cdx")).size(), 3072u);
}

TEST_F(SongTablesTest, BothTablesInKeyOrderAtTheirFirstRecord) {
    writeTables({"C:\\Music\\b.mp3", "C:\\Music\\B.mp3", "C:\\Audio\\z.mp3", "C:\\Music\\a.mp3"});
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::RECNO(), 2);  // "B.mp3" before "a.mp3"
    EXPECT_EQ(walkSelected(), (std::vector<long>{2, 4, 1, 3}));
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    EXPECT_EQ(walkSelected(), (std::vector<long>{3, 2, 4, 1}));
    EXPECT_EQ(tb::ORDKEYCOUNT(), 4);
    CLOSEBASEX();
    EXPECT_FALSE(tb::USED());
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_TRUE(bagIsSound(dir.file("SINGLE.cdx")));
}

TEST_F(SongTablesTest, DamagedBagsLeftFromBeforeAreBuiltAnew) {
    writeTables({"C:\\x\\one.mp3", "C:\\x\\two.mp3"});
    tb::testing::writeBytes(dir.file("ARQ.CDX"), "garbage");
    tb::testing::writeBytes(dir.file("single.cdx"), std::string(5000, '\x7f'));
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(walkSelected(), (std::vector<long>{1, 2}));
    CLOSEBASEX();
    auto cdx = [&](const char* n) { return access(dir.file(n).c_str(), F_OK) == 0; };
    EXPECT_FALSE(cdx("ARQ.CDX"));
    EXPECT_FALSE(cdx("single.cdx"));
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_TRUE(bagIsSound(dir.file("SINGLE.cdx")));
}

TEST_F(SongTablesTest, TwiceInARowLeavesTheSameState) {
    writeTables({"C:\\m\\q.mp3", "C:\\m\\p.mp3", "C:\\m\\r.mp3"});
    OPENBASEX();
    tb::DBSKIP(1);
    OPENBASEX();
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::RECNO(), 2);
    std::string arq = tb::testing::readBytes(dir.file("ARQ.cdx"));
    CLOSEBASEX();
    OPENBASEX();
    CLOSEBASEX();
    EXPECT_EQ(tb::testing::readBytes(dir.file("ARQ.cdx")), arq);
    CLOSEBASEX();  // nothing open: nothing happens
    EXPECT_TRUE(watch.errors.empty());
}

TEST_F(SongTablesTest, NameTableMissingStopsAfterThePathTableIsIndexed) {
    tb::testing::writeBytes(dir.file("ARQ.DBF"), tableWith(100, {"C:\\m\\a.mp3"}));
    tb::testing::writeBytes(dir.file("SINGLE.CDX"), "old");
    try {
        OPENBASEX();
        ADD_FAILURE() << "no stopping error";
    } catch (const StopError& e) {
        EXPECT_EQ(e.record.subsystem, "DBFCDX");
        EXPECT_EQ(e.record.genCode, 21);
        EXPECT_EQ(e.record.subCode, 1001);
        EXPECT_EQ(e.record.description, "Open error");
        EXPECT_EQ(e.record.fileName, "SINGLE.dbf");
        EXPECT_EQ(e.record.osCode, 2);
    }
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_NE(access(dir.file("SINGLE.CDX").c_str(), F_OK), 0);
}

TEST_F(SongTablesTest, PathTableMissingStopsBeforeAnyIndexIsBuilt) {
    tb::testing::writeBytes(dir.file("SINGLE.DBF"), tableWith(40, {"a.mp3"}));
    tb::testing::writeBytes(dir.file("ARQ.CDX"), "old");
    try {
        OPENBASEX();
        ADD_FAILURE() << "no stopping error";
    } catch (const StopError& e) {
        EXPECT_EQ(e.record.genCode, 21);
        EXPECT_EQ(e.record.fileName, "ARQ.dbf");
        EXPECT_EQ(e.record.osCode, 2);
    }
    EXPECT_NE(access(dir.file("ARQ.CDX").c_str(), F_OK), 0);
    EXPECT_NE(access(dir.file("SINGLE.cdx").c_str(), F_OK), 0);
}

// Song tables whose NOME is numeric are indexed by value, negatives first, so the playback's
// ALLTRIM of the name is what stops the program.
TEST_F(SongTablesTest, NumericNomeIsIndexedByItsValueAndStopsAtAlltrim) {
    std::string records;
    for (const char* v : {"   12", "   -3", "    0", "  -40", "   12"})
        records += std::string(" ") + v;
    for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
        tb::testing::writeBytes(
            dir.file(t), tb::testing::rawTable(0x03, 65, {{"NOME", 'N', 5}}, records, true, 5));
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(walkSelected(), (std::vector<long>{4, 2, 3, 1, 5}));
    tb::DBGOTOP();
    rt::Value nome = rt::readName("NOME");
    ASSERT_TRUE(nome.isNumber());
    EXPECT_EQ(nome.number().value, -40);
    try {
        rt::ALLTRIM(nome);
        ADD_FAILURE() << "no stopping error";
    } catch (const StopError& e) {
        EXPECT_EQ(e.record.subsystem, "BASE");
        EXPECT_EQ(e.record.subCode, 2022);
        EXPECT_EQ(e.record.operation, "ALLTRIM");
    }
}

TEST_F(SongTablesTest, TableWithoutNomeStopsWithVariableDoesNotExist) {
    tb::testing::writeBytes(dir.file("ARQ.DBF"),
                            tb::testing::rawTable(0x03, 65, {{"PATH", 'C', 20}}, "", true, 0));
    tb::testing::writeBytes(dir.file("SINGLE.DBF"), tableWith(40, {}));
    try {
        OPENBASEX();
        ADD_FAILURE() << "no stopping error";
    } catch (const StopError& e) {
        EXPECT_EQ(e.record.subsystem, "BASE");
        EXPECT_EQ(e.record.subCode, 1003);
        EXPECT_EQ(e.record.operation, "NOME");
    }
}

}  // namespace
}  // namespace velmora::commands
