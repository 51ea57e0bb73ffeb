// What the tests of the index layer inside a work area share: the engine reset around each test
// with the CDX layer installed, a scratch folder, building the tag NOME into a table's production
// bag, walking the order, and the checker's report on a bag file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/cdx/checker.h"
#include "tables/io/posix_file_system.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/cdx/cdx_support.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables::testing {

// The checker's report on a bag file; against the values of its table, a NOME of `width` bytes,
// when they are given.
inline cdx::CheckReport checkBagFile(const std::string& path,
                                     const std::vector<std::string>* values = nullptr,
                                     uint32_t width = 0) {
    io::PosixFileSystem fs;
    int os = 0;
    auto f = fs.open(path, io::OpenMode::ReadShared, &os);
    if (!f) return {{"cannot open " + path}, {}};
    cdx::PageFile pages(std::move(f));
    if (values == nullptr) return cdx::checkBag(pages);
    cdx::testing::MemTable t(width);
    for (auto& v : *values)
        t.append(v);
    auto cols = t.columns();
    cdx::CheckTable against{&t, &cols};
    return cdx::checkBag(pages, &against);
}

class LayerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEngine();
        installIndexLayer();
    }
    void TearDown() override {
        DBCLOSEALL();
        resetEngine();
    }
    // Opens the table in area 1 and builds the tag NOME into its production bag.
    void build(const std::string& name) {
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file(name)));
        ORDCONDSET();
        ORDCREATE(rt::Value(dir.file(name)), rt::Value("NOME"), rt::Value("nome"));
    }
    // The record numbers of the current order from the top, or from the bottom.
    std::vector<long> walk(bool forward) {
        std::vector<long> out;
        forward ? DBGOTOP() : DBGOBOTTOM();
        while (forward ? !EOF_() : !BOF()) {
            out.push_back(RECNO());
            DBSKIP(forward ? 1 : -1);
            if (out.size() > 100000) break;
        }
        return out;
    }

    ScratchFolder dir;
    ErrorWatch watch{true};
};

}  // namespace velmora::tables::testing
