// Writes through a shared mapping of the file: the same bytes as write(2) in the same place,
// seen by other readers at once, and a file cut short under the mapping failing the write
// instead of ending the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "player/tables/io/file.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using io::OpenMode;
using testing::ScratchDir;

std::unique_ptr<io::File> createFile(const std::string& path) {
    int code = 0;
    auto f = io::fileSystem().open(path, OpenMode::CreateExclusive, &code);
    EXPECT_NE(f, nullptr) << code;
    return f;
}

size_t put(io::File& f, uint64_t offset, const std::string& bytes) {
    return f.write(offset, bytes.data(), bytes.size());
}

TEST(MappedWritesTest, WritesLandWhereWriteWouldPutThemAndAreSeenAtOnce) {
    ScratchDir dir;
    const std::string path = dir.file("B.CDX");
    auto f = createFile(path);
    ASSERT_NE(f, nullptr);
    std::string model(8192, 'a');
    ASSERT_EQ(put(*f, 0, model), model.size());
    f->mapWritesInPlace();
    struct Step {
        uint64_t offset;
        std::string bytes;
    };
    const Step steps[] = {
        {1024, std::string(512, 'b')},         // inside the file
        {0, std::string(4, 'h')},              // a few bytes at the start
        {7680, std::string(1024, 'c')},        // half inside, half past the end
        {8704, std::string(512, 'd')},         // just past the end
        {9216 + 4096, std::string(512, 'e')},  // past the end with a gap
        {9000, std::string(100, 'f')},         // inside the gap, now inside the file
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        ASSERT_EQ(put(*f, s.offset, s.bytes), s.bytes.size());
        if (model.size() < s.offset + s.bytes.size()) model.resize(s.offset + s.bytes.size(), '\0');
        model.replace(s.offset, s.bytes.size(), s.bytes);
        // Another reader, while the file is still open here.
        EXPECT_EQ(testing::readBytes(path), model);
        EXPECT_EQ(f->size(), model.size());
    }
    ASSERT_TRUE(f->truncate(1000));
    model.resize(1000);
    ASSERT_EQ(put(*f, 900, std::string(200, 'g')), 200u);
    model.resize(1100);
    model.replace(900, 200, std::string(200, 'g'));
    ASSERT_TRUE(f->sync());
    f.reset();
    EXPECT_EQ(testing::readBytes(path), model);
}

TEST(MappedWritesTest, AFileCutShortUnderTheMappingFailsTheWriteAndTheProcessGoesOn) {
    ScratchDir dir;
    const std::string path = dir.file("B.CDX");
    auto f = createFile(path);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(put(*f, 0, std::string(65536, 'a')), 65536u);
    f->mapWritesInPlace();
    ASSERT_EQ(put(*f, 512, std::string(512, 'b')), 512u);
    // Someone else cuts the file to nothing (the lock is advisory).
    const int other = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ftruncate(other, 0), 0);
    ::close(other);
    EXPECT_EQ(put(*f, 32768, std::string(512, 'c')), 0u);
    EXPECT_EQ(f->lastOsCode(), EIO);
    // Later writes go through system calls again.
    ASSERT_EQ(put(*f, 0, std::string(512, 'd')), 512u);
    f.reset();
    EXPECT_EQ(testing::readBytes(path), std::string(512, 'd'));
}

void recordAndExit(int) {
    _exit(42);
}

TEST(MappedWritesDeathTest, ABusErrorOutsideAWriteReachesTheHandlerThereBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const std::string path = dir.file("B.CDX");
    EXPECT_EXIT(
        {
            struct sigaction a = {};
            a.sa_handler = recordAndExit;
            sigemptyset(&a.sa_mask);
            ::sigaction(SIGBUS, &a, nullptr);
            auto f = createFile(path);
            put(*f, 0, std::string(4096, 'a'));
            f->mapWritesInPlace();
            put(*f, 0, std::string(512, 'b'));  // the guard is in place from here on
            ::raise(SIGBUS);
            _exit(0);
        },
        ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace velmora::tables
