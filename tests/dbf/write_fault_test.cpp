// Failing writes and a killed writer: every record written before a failure stays whole.
//
// The failing-write runs repeat one session of appends, edits and a close with the first,
// second, third ... write failing (or cut short), until a run meets no failure. Each failing run
// must raise "Write error", and the table must afterwards open with every record that was
// written before intact.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/error_stop.h"
#include "runtime/host.h"
#include "runtime/settings.h"
#include "tables/workarea/commands.h"
#include "tests/dbf/support/table_test_support.h"
#include "tests/dbf/support/test_file_system.h"
#include "tests/runtime/fake_host.h"

namespace velmora::tables {
namespace {

using io::TestFileSystem;
using testing::ErrorWatch;
using testing::ScratchFolder;
using testing::StopError;

std::string padded(const std::string& s) {
    return s + std::string(12 - s.size(), ' ');
}

// Reads every record's NOME and deletion mark through the engine.
std::vector<std::pair<std::string, bool>> contents(const std::string& path) {
    std::vector<std::pair<std::string, bool>> out;
    EXPECT_TRUE(DBUSEAREA(true, rt::Value(), path));
    for (long n = 1; n <= RECCOUNT(); ++n) {
        DBGOTO(n);
        out.emplace_back(readField("NOME")->text(), DELETED());
    }
    DBCLOSEALL();
    return out;
}

void session(const std::string& path) {
    DBUSEAREA(true, rt::Value(), path);
    DBGOTO(2);
    assignField("NOME", rt::Value("edited"));
    DBAPPEND();
    assignField("NOME", rt::Value("new4"));
    DBAPPEND();
    assignField("NOME", rt::Value("new5"));
    DBGOTO(1);
    DBDELETE();
    DBAPPEND();
    assignField("NOME", rt::Value("new6"));
    DBCLOSEALL();
}

struct FaultKind {
    TestFileSystem::WriteFault how;
    bool sticky;  // every later write fails too, as on a full disk
};

class WriteFaultTest : public ::testing::TestWithParam<FaultKind> {
  protected:
    void SetUp() override { testing::resetEngine(); }
    void TearDown() override { testing::resetEngine(); }
};

TEST_P(WriteFaultTest, EveryFailingWriteRaisesWriteErrorAndDamagesNothingBefore) {
    ScratchFolder dir;
    const std::string path = dir.file("T.DBF");
    testing::makeTable(path, {"NOME:C:12"});
    {
        ErrorWatch w;
        DBUSEAREA(true, rt::Value(), path);
        for (const char* v : {"old1", "old2", "old3"}) {
            DBAPPEND();
            assignField("NOME", rt::Value(v));
        }
        DBCLOSEALL();
    }
    const std::string original = testing::readBytes(path);

    bool clean = false;
    for (uint64_t n = 1; !clean && n < 100; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        testing::writeBytes(path, original);
        TestFileSystem fs;
        fs.failWrite(n, GetParam().how, GetParam().sticky);
        ErrorWatch w;
        {
            io::ScopedFileSystem scope(&fs);
            try {
                session(path);
            } catch (const StopError& e) {
                EXPECT_EQ(e.record.genCode, 24);
                EXPECT_EQ(e.record.subCode, 1011);
                EXPECT_EQ(e.record.description, "Write error");
                EXPECT_EQ(e.record.fileName, path);
                EXPECT_NE(e.record.osCode, 0);
                EXPECT_FALSE(e.record.canRetry);
                EXPECT_FALSE(e.record.canDefault);
            }
            // The error stop closes every table; a record whose write failed is not tried again.
            try {
                DBCLOSEALL();
            } catch (const StopError&) {
            }
            clean = !fs.faultHit();
            EXPECT_EQ(w.errors.empty(), clean);
        }
        testing::resetEngine();

        auto rows = contents(path);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0].first, padded("old1"));
        // The edited record holds its old bytes behind a first part of its new ones: all, none,
        // or as much as its own cut write brought.
        bool mix = false;
        for (size_t k = 0; k <= 12 && !mix; ++k)
            mix = rows[1].first == padded("edited").substr(0, k) + padded("old2").substr(k);
        EXPECT_TRUE(mix) << rows[1].first;
        EXPECT_EQ(rows[2].first, padded("old3"));
        EXPECT_FALSE(rows[2].second);
        const char* appended[] = {"new4", "new5", "new6"};
        for (size_t i = 3; i < rows.size(); ++i) {
            ASSERT_LT(i - 3, 3u);
            EXPECT_EQ(rows[i].first, padded(appended[i - 3]));
        }
        if (clean) {
            EXPECT_EQ(rows.size(), 6u);
            EXPECT_TRUE(rows[0].second);
            EXPECT_EQ(rows[1].first, padded("edited"));
        }
    }
    EXPECT_TRUE(clean) << "some run should meet no failure";
}

INSTANTIATE_TEST_SUITE_P(FailAndShort, WriteFaultTest,
                         ::testing::Values(FaultKind{TestFileSystem::WriteFault::Fail, false},
                                           FaultKind{TestFileSystem::WriteFault::Short, false},
                                           FaultKind{TestFileSystem::WriteFault::Fail, true},
                                           FaultKind{TestFileSystem::WriteFault::Short, true}));

TEST(HardCommitTest, TablesWrittenToAreSyncedAtCloseAndOnlyThen) {
    struct Case {
        const char* what;
        bool hardCommit;
        void (*change)();
        uint64_t syncs;
    };
    const Case cases[] = {
        {"unchanged", true, [] { DBGOBOTTOM(); }, 0},
        {"edited", true, [] { assignField("NOME", rt::Value("e")); }, 1},
        {"appended", true, [] { DBAPPEND(); }, 1},
        {"edited without hard commit", false, [] { assignField("NOME", rt::Value("e")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::resetEngine();
        ScratchFolder dir;
        testing::writeBytes(dir.file("T.DBF"),
                            testing::rawTable(0x03, 65, {{"NOME", 'C', 4}}, " aaaa"));
        rt::SET(rt::kSetHardCommit, rt::Value(c.hardCommit));
        TestFileSystem fs;
        io::ScopedFileSystem scope(&fs);
        ErrorWatch w;
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T.DBF")));
        c.change();
        DBCLOSEALL();
        EXPECT_EQ(fs.syncs(), c.syncs);
    }
    // A commit that fails is a write error, not a quiet loss.
    testing::resetEngine();
    ScratchFolder dir;
    testing::writeBytes(dir.file("T.DBF"), testing::rawTable(0x03, 65, {{"NOME", 'C', 4}}, " a"));
    TestFileSystem fs;
    fs.failSync(true);
    io::ScopedFileSystem scope(&fs);
    ErrorWatch w;
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T.DBF")));
    DBAPPEND();
    EXPECT_THROW(DBCLOSEALL(), StopError);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].genCode, 24);
    EXPECT_FALSE(USED());  // the area is emptied all the same
    testing::resetEngine();
}

// A full disk, shown with a file-size limit in a child process that runs the program's error
// stop: the append that no longer fits raises "Write error" once; the stop's close does not try
// that record again, so the stop logs one entry, shows its box, and leaves a header whose count
// and end byte agree with the whole records in the file.
TEST(FileSizeLimitTest, AFailedAppendIsLoggedOnceShowsTheBoxAndLeavesAConsistentTable) {
    testing::resetEngine();
    ScratchFolder dir;
    const std::string path = dir.file("T.DBF");
    testing::makeTable(path, {"NOME:C:200"});
    const uint64_t headerLength = 32 + 32 + 1, recordLength = 201, limit = 4096;

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rt::testing::FakeHost host(dir.path());
        rt::setHost(&host);
        rt::installErrorStop();
        host.onCloseAllTables = [] { DBCLOSEALL(); };
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit fsize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fsize);
        int code = 10;  // the appends never stopped
        try {
            DBUSEAREA(true, rt::Value(), path);
            for (int i = 1; i < 100; ++i) {
                DBAPPEND();
                assignField("NOME", rt::Value("rec" + std::to_string(i)));
            }
        } catch (const rt::testing::ProcessEnded& end) {
            const bool box = host.boxes.size() == 1 && host.boxes[0].title == "Program Error" &&
                             host.boxes[0].text.find("Write error") != std::string::npos;
            code = !box ? 11 : end.code;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: never stopped, 11: no single Program Error box";

    const std::string log = testing::readBytes(dir.file("ErrorLog.htm"));
    size_t entries = 0;
    for (size_t at = log.find("<p class=\"updated\">"); at != std::string::npos;
         at = log.find("<p class=\"updated\">", at + 1))
        ++entries;
    EXPECT_EQ(entries, 1u) << log;
    EXPECT_NE(log.find("Error DBFCDX/1011  Write error: " + path), std::string::npos) << log;

    const std::string bytes = testing::readBytes(path);
    ASSERT_GT(bytes.size(), headerLength + recordLength);
    const uint32_t stored = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8;
    const uint64_t whole = (bytes.size() - headerLength) / recordLength;
    EXPECT_EQ(stored, whole);
    EXPECT_EQ(bytes.size(), headerLength + whole * recordLength + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(whole, (limit - headerLength) / recordLength);
    ErrorWatch w;
    auto rows = contents(path);
    ASSERT_EQ(rows.size(), whole);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first.substr(0, 8), padded("rec" + std::to_string(i + 1)).substr(0, 8));
    testing::resetEngine();
}

TEST(KilledWriterTest, EveryWholeRecordOfAKilledAppenderIsReadable) {
    testing::resetEngine();
    ScratchFolder dir;
    const std::string path = dir.file("T.DBF");
    testing::makeTable(path, {"NOME:C:12"});
    const uint64_t recordLength = 13, headerLength = 32 + 32 + 1;

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rt::setErrorHandler([](const rt::ErrorRecord&) -> rt::ErrorAnswer { ::_exit(3); });
        rt::SET(rt::kSetHardCommit, rt::Value(false));
        DBUSEAREA(true, rt::Value(), path);
        for (long i = 1;; ++i) {
            DBAPPEND();
            assignField("NOME", rt::Value("rec" + std::to_string(i)));
        }
    }
    // Kill it once a good number of records has reached the file.
    for (int i = 0; i < 2000; ++i) {
        if (testing::readBytes(path).size() > headerLength + 300 * recordLength) break;
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    ErrorWatch w;
    auto rows = contents(path);
    std::printf("killed appender left %zu whole records\n", rows.size());
    EXPECT_GE(rows.size(), 300u);
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].first, padded("rec" + std::to_string(i + 1))) << i;
    testing::resetEngine();
}

}  // namespace
}  // namespace velmora::tables
