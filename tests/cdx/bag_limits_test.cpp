// The bag at the edges of what it can do: a sync that fails, and a file whose next page would
// lie past what 32-bit offsets address. Both end in the fault 1011, neither as a silent loss, and
// the page past 4 GiB is refused before any byte of the bag changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/settings.h"
#include "tables/cdx/orders.h"
#include "tables/workarea/commands.h"
#include "tests/cdx/layer_fixture.h"
#include "tests/cdx/nome_table.h"
#include "tests/dbf/support/test_file_system.h"

namespace velmora::tables {
namespace {

using testing::tableWith;

struct Fault {
    int number;
};

uint64_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The first 4 KB of a file: where the pages of a small bag lie, the rest of it a hole.
std::string firstBlock(const std::string& path) {
    std::string b(4096, '\0');
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return "";
    b.resize(static_cast<size_t>(std::max<ssize_t>(0, ::pread(fd, b.data(), b.size(), 0))));
    ::close(fd);
    return b;
}

class BagLimitsTest : public testing::LayerFixture {
  protected:
    void SetUp() override {
        LayerFixture::SetUp();
        before_ = rt::setFaultHandler([](int n, const std::string&) { throw Fault{n}; });
    }
    void TearDown() override {
        LayerFixture::TearDown();
        rt::setFaultHandler(before_);
    }
    rt::FaultHandler before_;
};

TEST_F(BagLimitsTest, AFailedSyncOfTheBagIsFault1011) {
    struct Case {
        bool hardCommit;
        bool failSync;
        int fault;  // 0: none
    };
    const Case cases[] = {{true, false, 0}, {true, true, 1011}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hardCommit ? "hard commit" : "no hard commit") +
                     (c.failSync ? ", the bag's sync fails" : ""));
        testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"b", "a"}));
        rt::SET(rt::kSetHardCommit, rt::Value(c.hardCommit));
        io::TestFileSystem tfs;
        io::ScopedFileSystem scoped(&tfs);
        build("ARQ");
        DBAPPEND();
        assignField("NOME", rt::Value("c"));
        tfs.failSync(c.failSync, "ARQ.cdx");
        int fault = 0;
        try {
            DBCLOSEALL();
        } catch (const Fault& f) {
            fault = f.number;
        }
        EXPECT_EQ(fault, c.fault);
        tfs.failSync(false);
        DBCLOSEALL();
    }
}

// A bag of one root leaf stretched (sparse) to `size` bytes: appends until the leaf splits, which
// needs two new pages at the end. Where they would pass 4 GiB the split is refused with the fault
// before anything of the bag is written; where they fit, they are taken and the order holds.
TEST_F(BagLimitsTest, APagePast4GiBIsRefusedAndTheBagKeepsItsBytes) {
    constexpr uint64_t k4GiB = uint64_t(1) << 32;
    struct Case {
        uint64_t size;
        bool refused;
    };
    const Case cases[] = {
        {k4GiB - 1024, false}, {k4GiB - 512, true}, {k4GiB, true}, {k4GiB + 8192, true}};
    const std::string bag = dir.file("ARQ.cdx");
    for (const Case& c : cases) {
        SCOPED_TRACE("bag of " + std::to_string(c.size) + " bytes");
        testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"k0000"}));
        build("ARQ");
        DBCLOSEALL();
        ASSERT_EQ(::truncate(bag.c_str(), static_cast<off_t>(c.size)), 0);
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        DBSETINDEX(rt::Value(bag));
        std::string before;
        int fault = 0;
        long appended = 1;
        for (int i = 1; i < 400 && fault == 0 && fileSize(bag) == c.size; ++i) {
            // The bag's pages all lie in its first 4 KB until the split.
            before = firstBlock(bag);
            try {
                DBAPPEND();
                assignField("NOME", rt::Value("k" + std::to_string(1000 + i)));
                DBGOTOP();  // writes the record and its key
                ++appended;
            } catch (const Fault& f) {
                fault = f.number;
            }
        }
        if (c.refused) {
            EXPECT_EQ(fault, 1011);
            DBCLOSEALL();  // the record that failed is not written again
            int fd = ::open(bag.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(static_cast<uint64_t>(::lseek(fd, 0, SEEK_END)), c.size);
            // Nothing was written past the first block: no data follows it.
            errno = 0;
            EXPECT_EQ(::lseek(fd, 4096, SEEK_DATA), -1);
            EXPECT_EQ(errno, ENXIO);
            ::close(fd);
            EXPECT_EQ(firstBlock(bag), before);
        } else {
            EXPECT_EQ(fault, 0);
            EXPECT_EQ(fileSize(bag), k4GiB);  // the two pages taken end at 4 GiB
            EXPECT_EQ(walk(true).size(), static_cast<size_t>(appended));
            DBCLOSEALL();
        }
        std::remove(bag.c_str());
    }
}

}  // namespace
}  // namespace velmora::tables
