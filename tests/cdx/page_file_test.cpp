// Pages held back for the file: after each flush the file holds, page by page, the last bytes
// written to it, inside the file, past its end and across gaps, and a page read before the flush
// is the last one written; the buffers of written pages made into new pages again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "tables/cdx/page_file.h"
#include "tables/io/file.h"
#include "tests/cdx/seed.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables::cdx {
namespace {

TEST(PageFileTest, TheFileHoldsTheLastWriteOfEveryPageAgainstAModel) {
    velmora::tables::testing::ScratchFolder dir;
    const std::string path = dir.file("B.cdx");
    int code = 0;
    auto f = io::fileSystem().open(path, io::OpenMode::CreateExclusive, &code);
    ASSERT_NE(f, nullptr) << code;
    // Sixteen pages in the file at first, so that writes go both inside it and past its end.
    const std::string start(16 * kPageSize, 'z');
    ASSERT_EQ(f->write(0, start.data(), start.size()), start.size());
    std::map<uint32_t, char> model;  // page offset -> the byte it is filled with
    for (uint32_t p = 0; p < 16; ++p)
        model[p * kPageSize] = 'z';
    PageFile pages(std::move(f));

    std::mt19937 rng(testing::testSeed(57));
    for (int step = 0; step < 6000; ++step) {
        // Mostly a few pages again and again (so a page is often written twice before a
        // flush), now and then one far past the end, leaving a gap of zeros.
        const uint32_t page = rng() % 50 == 0 ? 64 + rng() % 64 : rng() % 24;
        const auto fill = static_cast<char>('a' + rng() % 26);
        PageBytes bytes = rng() % 2 == 0 ? pages.spareBuffer() : PageBytes();
        EXPECT_TRUE(bytes.empty());
        bytes.assign(kPageSize, fill);
        pages.writePage(page * kPageSize, std::move(bytes));
        model[page * kPageSize] = fill;
        if (rng() % 40 == 0) {
            const uint32_t probe = std::next(model.begin(), rng() % model.size())->first;
            ASSERT_EQ(pages.readPage(probe), PageBytes(kPageSize, model[probe])) << step;
        }
        if (rng() % 30 == 0 || step == 5999) {
            pages.flush();
            const std::string file = velmora::tables::testing::readBytes(path);
            ASSERT_EQ(file.size(), (model.rbegin()->first + kPageSize)) << step;
            for (uint32_t at = 0; at < file.size(); at += kPageSize) {
                auto it = model.find(at);
                const char want = it == model.end() ? '\0' : it->second;
                ASSERT_EQ(file.substr(at, kPageSize), std::string(kPageSize, want))
                    << "page " << at / kPageSize << " after step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace velmora::tables::cdx
