// An import changes both song tables or neither: a write that fails anywhere in it (the n-th
// write of the import failing alone, or the disk filling up at it), and a table that may not be
// written, leave both tables byte for byte as they were, show one box that names the file and
// the cause, and leave bags that the next start builds whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "commands/song_tables.h"
#include "library/import.h"
#include "paths/file_names.h"
#include "runtime/call_stack.h"
#include "runtime/error_stop.h"
#include "tests/dbf/support/test_file_system.h"
#include "tests/library/import_fixture.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::library::testing {
namespace {

namespace fs = std::filesystem;
using tb::io::ScopedFileSystem;
using tb::io::TestFileSystem;

Paths namesOf(const Paths& paths) {
    Paths out;
    for (const std::string& p : paths)
        out.push_back(velmora::paths::nameOf(p));
    return out;
}

Paths numbered(size_t n, const std::string& folder) {
    Paths out;
    for (size_t k = 1; k <= n; ++k)
        out.push_back(folder + "/song " + std::to_string(k) + ".mp3");
    return out;
}

class ImportFaultTest : public ImportTest {
  protected:
    // A library of three songs, as the player leaves it: both tables and both bags, kept.
    void SetUp() override {
        ImportTest::SetUp();
        chooser.push_back(numbered(3, "/old"));
        F_IMPORTAR();
        tb::DBCLOSEALL();
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.is_regular_file()) kept_[e.path().filename().string()] = bytes(e.path());
        ASSERT_EQ(kept_.size(), 4u);  // ARQ.DBF, SINGLE.DBF and their bags
    }

    static std::string bytes(const fs::path& p) { return rt::testing::readBytes(p); }

    // The whole records in a table file, by its size (its bag may be damaged: it is not opened).
    long wholeRecords(const char* table) {
        const std::string b = bytes(folder_ / table);
        const auto u16 = [&](size_t at) {
            return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
        };
        return static_cast<long>((b.size() - u16(8)) / u16(10));
    }

    // The library as it was before the import, the stop ready for a first error again.
    void restore() {
        tb::testing::emptyWorkAreas();
        for (const auto& [name, content] : kept_)
            rt::testing::writeBytes(folder_ / name, content);
        fs::remove(folder_ / "bin" / "ErrorLog.htm");
        host_->boxes.clear();
        host_->events.clear();
        boxes.clear();
        rt::installErrorStop();
        openLibrary();
    }

    // Runs the import of `chosen` over `files`; the exit code of the stop, -1 when none came.
    int importOver(TestFileSystem& files, const Paths& chosen) {
        ScopedFileSystem scope(&files);
        chooser.push_back(chosen);
        int code = -1;
        try {
            F_IMPORTAR();
        } catch (const ProcessEnded& end) {
            code = end.code;
        }
        rt::CallStack::frames().clear();
        // A fault leaves its tables open: they go while their file layer is still there.
        tb::testing::emptyWorkAreas();
        return code;
    }

    // Both table files hold what they held before: the same records, a header counting them
    // (only its date may be new) and the end byte behind them.
    void expectTablesAsKept() {
        for (const char* table : {"ARQ.DBF", "SINGLE.DBF"}) {
            SCOPED_TRACE(table);
            std::string now = bytes(folder_ / table), before = kept_.at(table);
            ASSERT_EQ(now.size(), before.size());
            for (size_t b = 1; b <= 3; ++b)
                now[b] = before[b];
            EXPECT_TRUE(now == before) << "the table changed";
        }
    }

    std::map<std::string, std::string> kept_;
};

// The first line of the box and its plain words: a write error of one of the four files, on a
// full disk.
void expectOneBoxNamingTheCause(const std::vector<rt::testing::FakeHost::Box>& shown) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Program Error");
    const std::string& text = shown[0].text;
    const std::string first = text.substr(0, text.find("\r\n"));
    bool named = false;
    for (const char* file : {"ARQ.dbf", "SINGLE.dbf", "ARQ.cdx", "SINGLE.cdx"})
        if (first == std::string("Error DBFCDX/1011  Write error: ") + file + " (DOS Error 28)") {
            named = true;
            EXPECT_NE(text.find(std::string("The disk that holds ") + file + " is full"),
                      std::string::npos)
                << text;
        }
    EXPECT_TRUE(named) << text;
}

TEST_F(ImportFaultTest, AWriteThatFailsAnywhereInTheImportLeavesBothTablesAsTheyWere) {
    const Paths chosen = numbered(50, "/new");
    // The writes of the import itself: all of it, less the hand-back that rebuilds the bags.
    restore();
    TestFileSystem counting;
    ASSERT_EQ(importOver(counting, chosen), -1);
    tb::DBCLOSEALL();
    TestFileSystem handBack;
    {
        ScopedFileSystem scope(&handBack);
        commands::OPENBASEX();
        tb::DBCLOSEALL();
    }
    ASSERT_LT(handBack.writes(), counting.writes());
    const uint64_t importWrites = counting.writes() - handBack.writes();
    ASSERT_GT(importWrites, 100u);  // 100 records, their keys and two headers

    // The n-th write failing alone always falls inside the import: it is undone. A disk that
    // fills up at the n-th write lets the rewrites of room the files already have go in, so from
    // some n on the import completes, and the full disk is then met by the hand-back's rebuild
    // of the bags (a fault that ends the process, the tables whole and in step).
    const Paths stored = [&] {
        Paths all{"/old/song 2.mp3", "/old/song 3.mp3", "/old/song 1.mp3"};
        for (size_t k = 2; k <= chosen.size(); ++k)
            all.push_back(chosen[k - 1]);
        all.push_back(chosen.front());
        return all;
    }();
    size_t undone = 0, completed = 0;
    for (bool fullDisk : {false, true}) {
        for (uint64_t n = 1; n <= importWrites; ++n) {
            SCOPED_TRACE((fullDisk ? "disk full at write " : "write failing alone: ") +
                         std::to_string(n));
            restore();
            TestFileSystem files;
            if (fullDisk)
                files.fillDisk(n);
            else
                files.failWrite(n);
            const int code = importOver(files, chosen);
            ASSERT_TRUE(files.faultHit());
            EXPECT_TRUE(boxes.empty()) << "a box of the import's own";
            const long count = wholeRecords("ARQ.DBF");
            EXPECT_EQ(wholeRecords("SINGLE.DBF"), count);
            if (count == 3) {
                ++undone;
                EXPECT_EQ(code, 0) << bytes(folder_ / "bin" / "error.log");
                expectOneBoxNamingTheCause(host_->boxes);
                expectTablesAsKept();
            } else {
                ++completed;
                EXPECT_TRUE(fullDisk);
                EXPECT_EQ(code, 1);
                EXPECT_TRUE(host_->boxes.empty());
            }
            // The next start: both bags built anew, whole; both tables in step.
            commands::OPENBASEX();
            const Paths paths = nomes("1");
            EXPECT_EQ(paths, count == 3 ? Paths(stored.begin(), stored.begin() + 3) : stored);
            EXPECT_EQ(nomes("2"), namesOf(paths));
            expectBagsMatchTables();
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(undone, importWrites);
    std::printf("import of 50 songs: %llu writes; undone %zu times, completed %zu times\n",
                static_cast<unsigned long long>(importWrites), undone, completed);
}

// A write that fails while the error stop closes the tables (a pending record of each, an
// appended one whose keys go into a bag) is logged: the stop still shows the box of the first
// error and ends with code 0, never as a fault, and each table keeps every whole record with a
// header that counts them.
TEST_F(ImportFaultTest, AWriteFailingWhileTheStopClosesTheTablesKeepsTheBoxAndWholeTables) {
    // Runs the stop with a record pending in each table; `fail` sets the file layer up once the
    // closing has begun. The writes the closing made.
    auto stopWithPendingRecords = [&](TestFileSystem& files,
                                      const std::function<void()>& fail) -> uint64_t {
        restore();
        uint64_t before = 0;
        {
            ScopedFileSystem scope(&files);
            commands::OPENBASEX();
            tb::DBSELECTAREA(rt::Value("1"));
            tb::DBAPPEND();
            tb::assignField("NOME", rt::Value("/new/appended.mp3"));
            tb::DBSELECTAREA(rt::Value("2"));
            tb::DBGOTO(2);
            tb::assignField("NOME", rt::Value("changed.mp3"));
            host_->onCloseAllTables = [&] {
                before = files.writes();
                fail();
                tb::DBCLOSEALL();
            };
            rt::ErrorRecord e = rt::makeError("BASE", rt::kGenArgument, 1111);
            e.operation = "LEN";
            int code = -1;
            try {
                rt::raiseError(e);
            } catch (const ProcessEnded& end) {
                code = end.code;
            }
            EXPECT_EQ(code, 0) << bytes(folder_ / "bin" / "error.log");
            rt::CallStack::frames().clear();
            tb::testing::emptyWorkAreas();
        }
        host_->onCloseAllTables = [] { tb::DBCLOSEALL(); };
        return files.writes() - before;
    };
    TestFileSystem counting;
    const uint64_t closingWrites = stopWithPendingRecords(counting, [] {});
    ASSERT_GE(closingWrites, 4u);  // two records, a bag page, two headers
    size_t bagFailures = 0;
    for (bool fullDisk : {false, true}) {
        for (uint64_t k = 1; k <= closingWrites; ++k) {
            SCOPED_TRACE((fullDisk ? "disk full at closing write " : "closing write failing: ") +
                         std::to_string(k));
            TestFileSystem files;
            stopWithPendingRecords(files, [&] {
                if (fullDisk)
                    files.fillDisk(k);
                else
                    files.failWrite(k);
            });
            ASSERT_EQ(host_->boxes.size(), 1u);
            EXPECT_EQ(host_->boxes[0].text.substr(0, host_->boxes[0].text.find("\r\n")),
                      "Error BASE/1111  Argument error: LEN");
            for (const char* table : {"ARQ.DBF", "SINGLE.DBF"}) {
                SCOPED_TRACE(table);
                const std::string b = bytes(folder_ / table);
                const uint32_t stored = static_cast<uint8_t>(b[4]) | static_cast<uint8_t>(b[5])
                                                                         << 8;
                const long whole = wholeRecords(table);
                // The header counts them; only a header whose own write failed keeps the count
                // it had (a full disk never fails that rewrite of room the file has).
                if (fullDisk || static_cast<long>(stored) != 3) {
                    EXPECT_EQ(static_cast<long>(stored), whole);
                }
                EXPECT_GE(whole, 3);
                // The end byte behind them, unless its own write was the one that failed.
                const size_t records = 32u + 32u + 1u + static_cast<size_t>(whole) * 255u;
                if (b.size() == records + 1)
                    EXPECT_EQ(b.back(), '\x1A');
                else
                    EXPECT_EQ(b.size(), records);
            }
            const std::string log = bytes(folder_ / "bin" / "ErrorLog.htm");
            if (log.find(".cdx (DOS Error 28)</p>") != std::string::npos) ++bagFailures;
            commands::OPENBASEX();
            EXPECT_GE(nomes("1").size(), 3u);
            expectBagsMatchTables();
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(bagFailures, 0u) << "no bag page failed while the tables were closed";
}

// A record that cannot be written names the import at the line of its loop: the path table's
// appends at one line, the name table's at another, as the error log has always shown them.
TEST_F(ImportFaultTest, AWriteErrorNamesTheLineOfItsAppendLoop) {
    restore();
    TestFileSystem first;
    first.failWrite(1);
    ASSERT_EQ(importOver(first, numbered(2, "/new")), 0);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_NE(host_->boxes[0].text.find("Called from F_IMPORTAR(187)"), std::string::npos)
        << host_->boxes[0].text;
    // The name table's first record: after the path table's two (record, header) and keys.
    bool nameLoopSeen = false;
    for (uint64_t n = 2; n <= 40 && !nameLoopSeen; ++n) {
        restore();
        TestFileSystem files;
        files.failWrite(n);
        importOver(files, numbered(2, "/new"));
        if (host_->boxes.size() == 1 &&
            host_->boxes[0].text.find("Called from F_IMPORTAR(200)") != std::string::npos)
            nameLoopSeen = true;
    }
    EXPECT_TRUE(nameLoopSeen);
}

// A table that may not be written (its open refused with code 32, as a read-only file or one
// held by another program is): nothing is appended to either table, and the one box names that
// file and says why.
TEST_F(ImportFaultTest, ATableThatMayNotBeWrittenStopsTheImportBeforeAnythingIsAppended) {
    for (const char* refused : {"SINGLE.dbf", "ARQ.dbf"}) {
        SCOPED_TRACE(refused);
        restore();
        TestFileSystem files;
        files.refuseOpen(refused, 32);
        ASSERT_EQ(importOver(files, numbered(2, "/new")), 0);
        ASSERT_EQ(host_->boxes.size(), 1u);
        const std::string& text = host_->boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find("\r\n")),
                  std::string("Error DBFCDX/1001  Open error: ") + refused + " (DOS Error 32)");
        EXPECT_NE(text.find(std::string(refused) +
                            " cannot be opened for writing: it is read-only, or another program "
                            "holds it."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Called from F_IMPORTAR("), std::string::npos) << text;
        EXPECT_TRUE(boxes.empty());
        expectTablesAsKept();
        commands::OPENBASEX();
        EXPECT_EQ(nomes("1").size(), 3u);
        expectBagsMatchTables();
    }
}

// A name longer than the name table's field is cut between characters, never inside one; the
// path table keeps the whole path.
TEST_F(ImportTest, ANameCutToANarrowerFieldKeepsWholeCharacters) {
    tb::DBCLOSEALL();
    std::string error;
    ASSERT_TRUE(tb::dbf::createTable("SINGLE.DBF", {{"NOME", 'C', 20, 0}}, error)) << error;
    fs::remove("SINGLE.cdx");
    openLibrary();
    // 19 bytes of ASCII, then a three-byte character across the width.
    const std::string name = std::string(19, 'n') + "\xE6\x97\xA5.mp3";
    chooser.push_back({"/m/" + name});
    F_IMPORTAR();
    EXPECT_EQ(nomes("2").back(), std::string(19, 'n'));
    EXPECT_EQ(nomes("1").back(), "/m/" + name);
}

}  // namespace
}  // namespace velmora::library::testing
