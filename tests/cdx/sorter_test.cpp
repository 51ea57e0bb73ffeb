// The build's sort: spilled runs merge to the same order as one run in memory, the temporary
// file never outlives the sort, and a temporary folder that cannot take it is fault 9301.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "runtime/error.h"
#include "tables/cdx/key.h"
#include "tables/cdx/key_sorter.h"
#include "tests/cdx/seed.h"
#include "tests/dbf/support/test_file_system.h"
#include "tests/support/scratch_folder.h"

namespace velmora::tables::cdx::testing {
namespace {

namespace fs = std::filesystem;

struct Fault : std::runtime_error {
    explicit Fault(int n) : std::runtime_error("fault " + std::to_string(n)), number(n) {}
    int number;
};

class SorterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        before_ = rt::setFaultHandler([](int n, const std::string&) { throw Fault(n); });
    }
    void TearDown() override { rt::setFaultHandler(before_); }
    size_t entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    rt::FaultHandler before_;
    velmora::testing::ScratchFolder scratch_{"cdx-sorter"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(SorterTest, SpilledRunsMergeToTheOrderOfOneRun) {
    std::mt19937 rng(testSeed(3));
    const uint32_t L = 6;
    std::vector<KeyEntry> pairs;
    for (uint32_t r = 1; r <= 5000; ++r) {
        std::string k(L, ' ');
        for (uint32_t i = 0; i < rng() % (L + 1); ++i)
            k[i] = static_cast<char>('a' + rng() % 3);
        pairs.push_back({k, r});
    }
    std::shuffle(pairs.begin(), pairs.end(), rng);
    struct Case {
        uint32_t runSize;
        bool spills;
    };
    for (Case c :
         {Case{0, false}, Case{1, true}, Case{64, true}, Case{4999, true}, Case{5000, false}}) {
        SCOPED_TRACE("run size " + std::to_string(c.runSize));
        SortOptions o;
        o.runSize = c.runSize;
        o.tempDir = dir_.string();
        KeySorter sorter(L, pairs.size(), o);
        for (auto& p : pairs)
            sorter.add(p.key, p.recno);
        EXPECT_EQ(entries(), 0u);  // unlinked as soon as it is made
        std::vector<KeyEntry> out;
        sorter.finish([&](std::string_view k, uint32_t r) { out.push_back({std::string(k), r}); });
        EXPECT_EQ(sorter.spilledRuns() > 0, c.spills);
        std::vector<KeyEntry> model = pairs;
        std::sort(model.begin(), model.end(), keyLess);
        EXPECT_EQ(out, model);
    }
    EXPECT_EQ(entries(), 0u);
}

// Every write of the spilled runs failing in turn, through the file layer: the sort stops with
// fault 9302 until the first run in which no write fails, which gives the order of one run.
TEST_F(SorterTest, EachFailingSortFileWriteIsFault9302) {
    std::vector<KeyEntry> pairs;
    for (uint32_t r = 1; r <= 40; ++r)
        pairs.push_back({std::string(1, static_cast<char>('a' + r * 7 % 26)) + "xyz", r});
    std::vector<KeyEntry> model = pairs;
    std::sort(model.begin(), model.end(), keyLess);
    for (auto how : {io::TestFileSystem::WriteFault::Fail, io::TestFileSystem::WriteFault::Short}) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("write " + std::to_string(n));
            ASSERT_LT(n, 100u) << "the sort never got through";
            io::TestFileSystem tfs;
            io::ScopedFileSystem scoped(&tfs);
            tfs.failWrite(n, how);
            SortOptions o;
            o.runSize = 8;  // five runs, four of them spilled
            o.tempDir = dir_.string();
            std::vector<KeyEntry> out;
            try {
                KeySorter sorter(4, pairs.size(), o);
                for (auto& p : pairs)
                    sorter.add(p.key, p.recno);
                sorter.finish([&](std::string_view k, uint32_t r) {
                    out.push_back({std::string(k), r});
                });
            } catch (const Fault& f) {
                EXPECT_EQ(f.number, 9302);
                EXPECT_TRUE(tfs.faultHit());
                EXPECT_EQ(entries(), 0u);
                continue;
            }
            EXPECT_FALSE(tfs.faultHit());
            EXPECT_EQ(tfs.writes(), 4u);  // one block for each spilled run
            EXPECT_EQ(out, model);
            break;
        }
    }
}

TEST_F(SorterTest, RunSizeFollowsTheRule) {
    EXPECT_EQ(defaultRunSize(10, 10), 10u);            // at most n
    EXPECT_EQ(defaultRunSize(1000000, 240), 8000u);    // 1000 doubled past 4297
    EXPECT_EQ(defaultRunSize(100000000, 10), 80000u);  // sqrt is already past 74898
}

TEST_F(SorterTest, TemporaryFolderThatCannotTakeTheFileIsFault9301) {
    SortOptions o;
    o.runSize = 2;
    o.tempDir = (dir_ / "missing").string();
    KeySorter sorter(4, 10, o);
    sorter.add("aaaa", 1);
    sorter.add("bbbb", 2);
    try {
        sorter.add("cccc", 3);  // the first full run goes to the file
        FAIL() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.number, 9301);
    }
}

}  // namespace
}  // namespace velmora::tables::cdx::testing
