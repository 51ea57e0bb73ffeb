// The file layer: names matched without regard to case, the operating-system codes of failed
// opens, exclusive use against this process and against another one, and the commit that
// reaches the disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>

#include "runtime/settings.h"
#include "tables/cdx/orders.h"
#include "tables/io/file.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"
#include "tests/dbf/support/test_file_system.h"

// The seam over the system calls of the real file layer: open(2) and fsync(2) of this test
// program come to the definitions below first (a definition in the program is found before the
// C library's) and go on to the C library's. A test refuses chosen opens with the error that a
// missing permission gives, which it could not otherwise meet when it runs as root, and sees
// what each sync took to the disk.
namespace {

// Paths whose open fails, with the errno it fails with.
std::map<std::string, int>& refusedOpens() {
    static std::map<std::string, int> refused;
    return refused;
}

// What a file held when this program synced it: the file's path and its bytes at that moment.
struct Synced {
    std::string path;
    std::string bytes;
};
std::vector<Synced>& synced() {
    static std::vector<Synced> seen;
    return seen;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const auto real =
        reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
    unsigned mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, unsigned);
        va_end(args);
    }
    auto refused = refusedOpens().find(path);
    if (refused != refusedOpens().end()) {
        errno = refused->second;
        return -1;
    }
    return real(path, flags, mode);
}

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    std::error_code ec;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (!ec) synced().push_back({target.string(), velmora::tables::testing::readBytes(target)});
    return real(fd);
}

namespace velmora::tables {
namespace {

using io::OpenMode;
using testing::ScratchFolder;

TEST(FileLayerTest, NamesMatchWithoutRegardToCase) {
    ScratchFolder dir;
    ::mkdir(dir.file("Songs").c_str(), 0755);
    testing::writeBytes(dir.file("Songs/ARQ.DBF"), "x");
    testing::writeBytes(dir.file("Songs/arq.cdx"), "y");
    struct Case {
        std::string asked;
        std::string found;  // "": none
    };
    const Case cases[] = {
        {"Songs/ARQ.DBF", "Songs/ARQ.DBF"},
        {"songs/arq.dbf", "Songs/ARQ.DBF"},
        {"SONGS/Arq.Dbf", "Songs/ARQ.DBF"},
        {"Songs/ARQ.CDX", "Songs/arq.cdx"},
        {"Songs/ARQ", ""},
        {"Other/ARQ.DBF", ""},
        {"Songs/./arq.dbf", "Songs/ARQ.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        auto r = io::fileSystem().resolve(dir.file(c.asked));
        if (c.found.empty()) {
            EXPECT_FALSE(r.has_value());
        } else {
            ASSERT_TRUE(r.has_value());
            struct stat a, b;
            ASSERT_EQ(::stat(r->c_str(), &a), 0);
            ASSERT_EQ(::stat(dir.file(c.found).c_str(), &b), 0);
            EXPECT_EQ(a.st_ino, b.st_ino);
            EXPECT_EQ(r->substr(r->rfind('/') + 1), c.found.substr(c.found.rfind('/') + 1));
        }
    }
}

TEST(FileLayerTest, OsCodesOfFailedOpens) {
    ScratchFolder dir;
    testing::writeBytes(dir.file("t.dbf"), "x");
    for (const char* name : {"denied.dbf", "notmine.dbf", "readonlyfs.dbf"})
        testing::writeBytes(dir.file(name), "x");
    ::mkdir(dir.file("sub").c_str(), 0755);
    // The errors of a file without the permission asked for, of a file owned by another user,
    // and of a read-only file system.
    refusedOpens() = {{dir.file("denied.dbf"), EACCES},
                      {dir.file("notmine.dbf"), EPERM},
                      {dir.file("readonlyfs.dbf"), EROFS}};
    struct Case {
        std::string path;
        OpenMode mode;
        int code;
    };
    const Case cases[] = {
        {dir.file("missing.dbf"), OpenMode::ReadWriteExclusive, 2},
        {dir.file("nofolder/t.dbf"), OpenMode::ReadWriteExclusive, 3},
        {dir.file("nofolder/t.dbf"), OpenMode::CreateExclusive, 3},
        {dir.file("sub"), OpenMode::ReadWriteExclusive, 32},
        {dir.file("denied.dbf"), OpenMode::ReadWriteExclusive, 32},
        {dir.file("DENIED.DBF"), OpenMode::ReadShared, 32},
        {dir.file("notmine.dbf"), OpenMode::ReadWriteExclusive, 32},
        {dir.file("readonlyfs.dbf"), OpenMode::CreateExclusive, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int code = -1;
        EXPECT_EQ(io::fileSystem().open(c.path, c.mode, &code), nullptr);
        EXPECT_EQ(code, c.code);
    }
    refusedOpens().clear();
    EXPECT_NE(io::fileSystem().open(dir.file("denied.dbf"), OpenMode::ReadWriteExclusive, nullptr),
              nullptr);  // the refusal was the seam's, the file itself is fine
}

TEST(FileLayerTest, SecondOpenInThisProcessIsRefusedUntilClosed) {
    ScratchFolder dir;
    testing::writeBytes(dir.file("T.DBF"), "x");
    int code = 0;
    auto first = io::fileSystem().open(dir.file("T.DBF"), OpenMode::ReadWriteExclusive, &code);
    ASSERT_NE(first, nullptr);
    const OpenMode modes[] = {OpenMode::ReadWriteExclusive, OpenMode::ReadShared,
                              OpenMode::CreateExclusive};
    for (OpenMode m : modes) {
        EXPECT_EQ(io::fileSystem().open(dir.file("t.dbf"), m, &code), nullptr);
        EXPECT_EQ(code, 32);
    }
    EXPECT_EQ(testing::readBytes(dir.file("T.DBF")), "x");  // a refused create empties nothing
    first.reset();
    EXPECT_NE(io::fileSystem().open(dir.file("t.dbf"), OpenMode::ReadWriteExclusive, &code),
              nullptr);
}

TEST(FileLayerTest, SharedReadersCoexistButKeepWritersAway) {
    ScratchFolder dir;
    testing::writeBytes(dir.file("m.mem"), "x");
    int code = 0;
    auto r1 = io::fileSystem().open(dir.file("m.mem"), OpenMode::ReadShared, &code);
    auto r2 = io::fileSystem().open(dir.file("m.mem"), OpenMode::ReadShared, &code);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(io::fileSystem().open(dir.file("m.mem"), OpenMode::ReadWriteExclusive, &code),
              nullptr);
    EXPECT_EQ(code, 32);
    r1.reset();
    r2.reset();
    EXPECT_NE(io::fileSystem().open(dir.file("m.mem"), OpenMode::ReadWriteExclusive, &code),
              nullptr);
}

// A hard commit (the default) at the close takes the table and its index bag to the disk, each
// synced after its last write: what fsync saw is what the files hold once they are closed.
TEST(FileLayerTest, TheCommitAtTheCloseSyncsTheTableAndItsBagAsTheyAreLeft) {
    testing::resetEngine();
    installIndexLayer();
    ScratchFolder dir;
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:20"});
    testing::ErrorWatch watch;
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value("NOME"), rt::Value("nome"));
    synced().clear();
    DBAPPEND();
    assignField("NOME", rt::Value("synced"));
    DBCLOSEALL();
    for (const char* name : {"ARQ.DBF", "ARQ.cdx"}) {
        SCOPED_TRACE(name);
        const std::string path = std::filesystem::canonical(dir.file(name)).string();
        const Synced* last = nullptr;
        for (const Synced& s : synced())
            if (s.path == path) last = &s;
        ASSERT_NE(last, nullptr) << "the commit did not reach fsync";
        EXPECT_EQ(last->bytes, testing::readBytes(path)) << "written after the sync";
    }
    EXPECT_NE(testing::readBytes(dir.file("ARQ.DBF")).find("synced"), std::string::npos);
    testing::resetEngine();
}

int runTool(const std::string& args, std::string* out) {
    return testing::runCommand(std::string(DBFTOOL_PATH) + " " + args, out);
}

TEST(FileLayerTest, AnotherProcessIsRefusedWith32WhileATableIsOpen) {
    testing::resetEngine();
    ScratchFolder dir;
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:20"});
    testing::ErrorWatch watch;
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("arq")));
    std::string out;
    EXPECT_NE(runTool("dump " + dir.file("ARQ.DBF"), &out), 0);
    EXPECT_NE(out.find("Open error"), std::string::npos) << out;
    EXPECT_NE(out.find("(DOS Error 32)"), std::string::npos) << out;
    DBCLOSEALL();
    EXPECT_EQ(runTool("dump " + dir.file("ARQ.DBF"), &out), 0) << out;
    testing::resetEngine();
}

TEST(FileLayerTest, ThisProcessIsRefusedWith32WhileAnotherHoldsTheTable) {
    testing::resetEngine();
    ScratchFolder dir;
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:20"});
    // The other process holds the table while it waits for its standard input to end.
    std::string cmd = std::string(DBFTOOL_PATH) + " append " + dir.file("ARQ.DBF");
    FILE* holder = ::popen(cmd.c_str(), "w");
    ASSERT_NE(holder, nullptr);
    std::fputs("held\n", holder);
    std::fflush(holder);
    testing::ErrorWatch watch;
    bool opened = true;
    for (int i = 0; i < 200 && opened; ++i) {  // until the other process has the table open
        opened = DBUSEAREA(true, rt::Value(), dir.file("ARQ.DBF"));
        if (opened) {
            DBCLOSEALL();
            ::usleep(10000);
        }
    }
    EXPECT_FALSE(opened);
    ASSERT_FALSE(watch.errors.empty());
    EXPECT_EQ(watch.errors.back().genCode, 21);
    EXPECT_EQ(watch.errors.back().osCode, 32);
    EXPECT_TRUE(rt::NETERR());
    EXPECT_FALSE(USED());
    ::pclose(holder);
    EXPECT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ.DBF")));
    EXPECT_EQ(RECCOUNT(), 1);
    DBCLOSEALL();
    testing::resetEngine();
}

}  // namespace
}  // namespace velmora::tables
