// OPENBASEX and CLOSEBASEX in a scratch folder holding the two song tables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "commands/song_tables.h"
#include "runtime/error_stop.h"
#include "runtime/library.h"
#include "runtime/variables.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/orders.h"
#include "tables/io/posix_file_system.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"
#include "tests/dbf/support/test_file_system.h"

namespace velmora::commands {
namespace {

namespace tb = velmora::tables;
using tb::testing::ErrorWatch;
using tb::testing::ScratchFolder;
using tb::testing::StopError;

// Builds a table with one character field NOME of `width` and one record per value. Each value is
// padded with spaces or cut to width, and each record starts with a space, the DBF flag of a
// record that is not deleted.
std::string tableWith(uint8_t width, const std::vector<std::string>& values) {
    std::string records;
    for (auto v : values) {
        v.resize(width, ' ');
        records += " " + v;
    }
    return tb::testing::rawTable(0x03, 65, {{"NOME", 'C', width}}, records, true,
                                 static_cast<uint32_t>(values.size()));
}

// Opens the bag shared for reading and runs the bag checker. True only when the check passes and
// the bag has exactly two tags with the second named NOME; a file that will not open gives false.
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
    // The scratch folder is made current because the tests and their file checks refer to the
    // tables by bare name; the previous folder is kept so TearDown can go back before the folder
    // is removed.
    void SetUp() override {
        tb::testing::resetEngine();
        rt::resetVariables();
        tb::installIndexLayer();
        // getcwd fails on a path longer than the buffer, and the assertion then stops the setup.
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        before_ = buf;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        // Tables are closed while the scratch folder is still current, before the engine is reset.
        tb::DBCLOSEALL();
        tb::testing::resetEngine();
        ASSERT_EQ(chdir(before_.c_str()), 0);
    }
    // ARQ gets each full path in a 100-wide NOME; SINGLE gets the part after the last backslash in
    // a 40-wide NOME. With no backslash, npos + 1 wraps to 0, so "/m/one.mp3" is kept whole.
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
        // Stops at end of file or after 1000 records, so a skip that never ends fails instead of
        // hanging; each step checks the 1-based key position.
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

    ScratchFolder dir;
    ErrorWatch watch;
    std::string before_;
};

TEST_F(SongTablesTest, BothTablesEmpty) {
    writeTables({});
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    // OPENBASEX leaves area 2 (SINGLE) selected under order 1; at end of file the field reads as
    // 40 blanks.
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::ALIAS(), "SINGLE");
    EXPECT_EQ(tb::INDEXORD(), 1);
    EXPECT_TRUE(tb::EOF_());
    EXPECT_EQ(nome(), std::string(40, ' '));
    EXPECT_EQ(rt::readName("nome").text(), std::string(40, ' '));  // a plain read: the name table
    // The area is chosen by a text value, "1".
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    EXPECT_TRUE(tb::EOF_());
    CLOSEBASEX();
    // Closing writes both bags even with no records.
    EXPECT_EQ(tb::testing::readBytes(dir.file("ARQ.cdx")).size(), 3072u);
    EXPECT_EQ(tb::testing::readBytes(dir.file("SINGLE.cdx")).size(), 3072u);
}

TEST_F(SongTablesTest, BothTablesInKeyOrderAtTheirFirstRecord) {
    writeTables({"C:\\Music\\b.mp3", "C:\\Music\\B.mp3", "C:\\Audio\\z.mp3", "C:\\Music\\a.mp3"});
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::RECNO(), 2);  // "B.mp3" before "a.mp3"
    // SINGLE keys "b", "B", "z", "a" in byte order: 'B' (0x42) < 'a' (0x61) < 'b' < 'z', giving
    // records 2, 4, 1, 3.
    EXPECT_EQ(walkSelected(), (std::vector<long>{2, 4, 1, 3}));
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    // Full paths: "C:\Audio\z" first, then "C:\Music\B", "\a", "\b", giving 3, 2, 4, 1.
    EXPECT_EQ(walkSelected(), (std::vector<long>{3, 2, 4, 1}));
    EXPECT_EQ(tb::ORDKEYCOUNT(), 4);
    CLOSEBASEX();
    EXPECT_FALSE(tb::USED());
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_TRUE(bagIsSound(dir.file("SINGLE.cdx")));
}

TEST_F(SongTablesTest, DamagedBagsLeftFromBeforeAreBuiltAnew) {
    writeTables({"C:\\x\\one.mp3", "C:\\x\\two.mp3"});
    // Stale bags under other letter cases; afterwards neither name exists and fresh sound bags
    // stand as ARQ.cdx and SINGLE.cdx.
    tb::testing::writeBytes(dir.file("ARQ.CDX"), "garbage");
    tb::testing::writeBytes(dir.file("single.cdx"), std::string(5000, '\x7f'));
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(walkSelected(), (std::vector<long>{1, 2}));
    CLOSEBASEX();
    // Checks for a file of exactly this name.
    auto cdx = [&](const char* n) { return access(dir.file(n).c_str(), F_OK) == 0; };
    EXPECT_FALSE(cdx("ARQ.CDX"));
    EXPECT_FALSE(cdx("single.cdx"));
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_TRUE(bagIsSound(dir.file("SINGLE.cdx")));
}

TEST_F(SongTablesTest, EveryCaseVariantOfABagIsDeleted) {
    // A stale bag in another letter case would open with its table and stop the program with
    // "Corruption detected" at every start.
    writeTables({"/m/one.mp3", "/m/two.mp3"});
    for (const char* stale : {"ARQ.CDX", "Arq.cdx", "arq.CDX", "SINGLE.CDX", "Single.cdx"})
        tb::testing::writeBytes(dir.file(stale), "garbage");
    OPENBASEX();
    EXPECT_TRUE(watch.errors.empty());
    EXPECT_EQ(walkSelected(), (std::vector<long>{1, 2}));
    CLOSEBASEX();
    std::vector<std::string> bags;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() != ".DBF") bags.push_back(e.path().filename().string());
    std::sort(bags.begin(), bags.end());
    EXPECT_EQ(bags, (std::vector<std::string>{"ARQ.cdx", "SINGLE.cdx"}));
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
    EXPECT_TRUE(bagIsSound(dir.file("SINGLE.cdx")));
}

TEST_F(SongTablesTest, BagsHeldByAnotherProcessStayAsTheyAre) {
    writeTables({"/m/one.mp3", "/m/two.mp3"});
    // A first open and close leaves sound bags to be held.
    OPENBASEX();
    CLOSEBASEX();
    // Another copy of the player holds the tables and their bags, each under an exclusive lock.
    const char* held[] = {"ARQ.DBF", "ARQ.cdx", "SINGLE.DBF", "SINGLE.cdx"};
    std::vector<int> holders;
    std::vector<std::string> before;
    for (const char* name : held) {
        // flock locks belong to the open file description, so these locks conflict with the
        // engine's own opens even within this process.
        holders.push_back(::open(dir.file(name).c_str(), O_RDWR));
        ASSERT_EQ(::flock(holders.back(), LOCK_EX | LOCK_NB), 0) << name;
        // Bytes saved to show afterwards that nothing was written.
        before.push_back(tb::testing::readBytes(dir.file(name)));
    }
    try {
        OPENBASEX();
        ADD_FAILURE() << "no stopping error";
    } catch (const StopError& e) {
        EXPECT_EQ(e.record.subsystem, "DBCMD");
        EXPECT_EQ(e.record.subCode, 2001);
        EXPECT_EQ(e.record.operation, "ORDCREATE");
    }
    ASSERT_EQ(watch.errors.size(), 2u);  // the quiet open error of ARQ.dbf, then the stop
    EXPECT_EQ(watch.errors[0].osCode, 32);
    // Each held file must be byte for byte as before; closing the descriptor drops its lock.
    for (size_t i = 0; i < holders.size(); ++i) {
        EXPECT_EQ(tb::testing::readBytes(dir.file(held[i])), before[i]) << held[i];
        ::close(holders[i]);
    }
    EXPECT_TRUE(bagIsSound(dir.file("ARQ.cdx")));
}

TEST_F(SongTablesTest, TwiceInARowLeavesTheSameState) {
    writeTables({"C:\\m\\q.mp3", "C:\\m\\p.mp3", "C:\\m\\r.mp3"});
    OPENBASEX();
    // Keys p (2), q (1), r (3): the skip moves from record 2 to 1, and the second OPENBASEX goes
    // back to the first key.
    tb::DBSKIP(1);
    OPENBASEX();
    EXPECT_EQ(tb::SELECT(), 2);
    EXPECT_EQ(tb::RECNO(), 2);
    // A later close, open, close must write the same bytes again.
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
    // A stale SINGLE bag; the test expects it removed although SINGLE.DBF is missing, and ARQ
    // already indexed.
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
    // Both bags absent: the stale ARQ.CDX removed and none built.
    EXPECT_NE(access(dir.file("ARQ.CDX").c_str(), F_OK), 0);
    EXPECT_NE(access(dir.file("SINGLE.cdx").c_str(), F_OK), 0);
}

// Song tables whose NOME is numeric are indexed by value, negatives first, so the playback's
// ALLTRIM of the name is what stops the program.
TEST_F(SongTablesTest, NumericNomeIsIndexedByItsValueAndStopsAtAlltrim) {
    // Five right-aligned numbers, each after the not-deleted flag. By value: -40 (4), -3 (2), 0
    // (3), 12 (1), 12 (5); equal keys keep record order.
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
    // At the top record, readName gives the field as the number -40.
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
    // ARQ has no NOME field and no records, so the key needs a name that is neither a field nor a
    // variable.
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

// The chain of active procedures at each stopping error: OPENBASEX and CLOSEBASEX with the lines
// of their steps, and the key block that ORDCREATE runs as "(b)OPENBASEX" with the line of the
// step that made it.
TEST_F(SongTablesTest, ChainLinesNameTheStepsAndTheKeyBlock) {
    std::vector<std::string> chain;
    // The chain is copied at the moment of the error, then StopError ends the step, so each run
    // sees the chain of the step that failed.
    auto before = rt::setErrorHandler([&](const rt::ErrorRecord& e) -> rt::ErrorAnswer {
        chain = rt::chainLines();
        throw StopError(e);
    });
    // The first chain lines, as "NAME LINE" each.
    auto stopsWith = [&](const std::function<void()>& run, size_t lines) {
        chain.clear();
        EXPECT_THROW(run(), StopError);
        std::vector<std::string> out;
        const std::string prefix = "Called from ";
        // Each "Called from NAME(LINE)" becomes "NAME LINE". rfind takes the last '(', so
        // "(b)OPENBASEX(12)" gives "(b)OPENBASEX 12"; any other form is kept with "?" in front so
        // it shows in a failure.
        for (size_t i = 0; i < std::min(lines, chain.size()); ++i) {
            const std::string& c = chain[i];
            size_t open = c.rfind('(');
            bool wellFormed =
                c.rfind(prefix, 0) == 0 && open != std::string::npos && c.back() == ')';
            out.push_back(wellFormed ? c.substr(prefix.size(), open - prefix.size()) + " " +
                                           c.substr(open + 1, c.size() - open - 2)
                                     : "?" + c);
        }
        return out;
    };
    // The integer after the first space; stoi skips the leading space.
    auto lineOf = [](const std::string& entry) { return std::stoi(entry.substr(entry.find(' '))); };

    // ARQ without the field NOME: the key block reads a name that is no variable.
    tb::testing::writeBytes(dir.file("ARQ.DBF"),
                            tb::testing::rawTable(0x03, 65, {{"PATH", 'C', 20}}, "", true, 0));
    auto inBlock = stopsWith(OPENBASEX, 3);
    ASSERT_EQ(inBlock.size(), 3u);
    EXPECT_EQ(inBlock[0].substr(0, inBlock[0].find(' ')), "(b)OPENBASEX");
    EXPECT_EQ(inBlock[1], "ORDCREATE 0");
    EXPECT_EQ(inBlock[2].substr(0, inBlock[2].find(' ')), "OPENBASEX");
    EXPECT_GT(lineOf(inBlock[2]), 0);
    EXPECT_EQ(lineOf(inBlock[0]), lineOf(inBlock[2]));  // made in the step that runs it
    // Closed so the next case starts with no table open.
    tb::DBCLOSEALL();

    // ARQ sound, SINGLE missing: the open of SINGLE stops, at a later line of OPENBASEX.
    writeTables({"C:\\m\\a.mp3"});
    // SINGLE.DBF is written, then removed, so only ARQ can open.
    std::remove(dir.file("SINGLE.DBF").c_str());
    auto inOpen = stopsWith(OPENBASEX, 2);
    ASSERT_EQ(inOpen.size(), 2u);
    EXPECT_EQ(inOpen[0], "DBUSEAREA 0");
    // SINGLE's open is a step after the one that built ARQ's key.
    EXPECT_GT(lineOf(inOpen[1]), lineOf(inBlock[2]));
    tb::DBCLOSEALL();

    // A record that cannot be written back when CLOSEBASEX closes the tables.
    writeTables({"C:\\m\\a.mp3"});
    tb::io::TestFileSystem tfs;
    tb::io::ScopedFileSystem scoped(&tfs);
    OPENBASEX();
    // A changed record, so closing must write it back.
    tb::assignField("NOME", rt::Value("b.mp3"));
    // The write fault is set only after OPENBASEX, so the failing write is the one during
    // CLOSEBASEX.
    tfs.failWrite(1, tb::io::TestFileSystem::WriteFault::Fail, true);
    auto inClose = stopsWith(CLOSEBASEX, 2);
    ASSERT_EQ(inClose.size(), 2u);
    EXPECT_EQ(inClose[0], "DBCLOSEALL 0");
    EXPECT_EQ(inClose[1].substr(0, inClose[1].find(' ')), "CLOSEBASEX");
    EXPECT_GT(lineOf(inClose[1]), 0);
    // failWrite(0) is called before the handler goes back and TearDown closes the tables.
    tfs.failWrite(0);
    // Restores the handler replaced at the start of this test.
    rt::setErrorHandler(before);
}

}  // namespace
}  // namespace velmora::commands
