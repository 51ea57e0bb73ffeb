// Keys kept in place while a table is appended to and edited with its bag open: what the file
// looks like after the first appends, the root's first split, widened leaves, a tag emptied key
// by key, changes that touch no page, a kept bag against one built from scratch, the same bag
// from the same changes to several tags, and faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "runtime/error.h"
#include "tables/cdx/cdx_index_layer.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/interior_page.h"
#include "tables/cdx/orders.h"
#include "tables/io/posix_file_system.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/cdx/cdx_support.h"
#include "tests/cdx/layer_fixture.h"
#include "tests/cdx/nome_table.h"
#include "tests/cdx/seed.h"
#include "tests/dbf/support/table_test_support.h"
#include "tests/dbf/support/test_file_system.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::ScratchFolder;

using testing::padTo;
using testing::tableWith;

cdx::PageBytes pageAt(const std::string& bytes, uint32_t offset) {
    return bytes.substr(offset, cdx::kPageSize);
}

class MaintenanceTest : public testing::LayerFixture {
  protected:
    void append(const std::string& v) {
        DBAPPEND();
        assignField("NOME", rt::Value(v));
    }
    // Record numbers in key order by the model: bytes, then record number.
    static std::vector<long> expectedOrder(const std::vector<std::string>& values, size_t width) {
        std::vector<long> order(values.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<long>(i + 1);
        std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
            return padTo(values[a - 1], width) < padTo(values[b - 1], width);
        });
        return order;
    }
};

TEST_F(MaintenanceTest, AppendToAnEmptyTableAddsNoPage) {
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:10"});
    build("ARQ");
    append("song");
    append("alpha");
    DBCLOSEALL();
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    ASSERT_EQ(bag.size(), 3072u);
    cdx::DecodedLeaf root = cdx::decodeLeaf(pageAt(bag, 2560), 10, ' ');
    EXPECT_EQ(root.head.attributes, cdx::kAttrLeaf | cdx::kAttrRoot);
    ASSERT_EQ(root.entries.size(), 2u);
    EXPECT_EQ(root.entries[0].recno, 2u);
    EXPECT_EQ(root.entries[1].recno, 1u);
    std::vector<std::string> values = {"song", "alpha"};
    EXPECT_TRUE(testing::checkBagFile(dir.file("ARQ.cdx"), &values, 10).ok());
}

TEST_F(MaintenanceTest, RootLeafOverflowKeepsTheRootAndLinksTwoNewLeaves) {
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:60"});
    build("ARQ");
    std::vector<std::string> values;
    // Keys without common prefixes: each takes its whole bytes, a few fill the root leaf.
    for (int i = 0; testing::readBytes(dir.file("ARQ.cdx")).size() == 3072u; ++i) {
        ASSERT_LT(i, 100);
        std::string v = std::string(1, static_cast<char>('A' + (i * 7) % 26)) +
                        std::string(40, static_cast<char>('a' + i % 26)) + std::to_string(i);
        values.push_back(v);
        append(v);
        DBCLOSEALL();  // the record and its key written, the bag's pages with it
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    }
    DBCLOSEALL();
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    ASSERT_EQ(bag.size(), 2560u + 3 * 512);
    cdx::DecodedInterior root = cdx::decodeInterior(pageAt(bag, 2560), 60);
    EXPECT_EQ(root.head.attributes, cdx::kAttrRoot);
    ASSERT_EQ(root.entries.size(), 2u);
    EXPECT_EQ(root.entries[0].child, 3072u);  // the old root's keys, at the end of the file
    EXPECT_EQ(root.entries[1].child, 3584u);  // the overflow, in another new leaf
    cdx::DecodedLeaf a = cdx::decodeLeaf(pageAt(bag, 3072), 60, ' ');
    cdx::DecodedLeaf b = cdx::decodeLeaf(pageAt(bag, 3584), 60, ' ');
    EXPECT_EQ(a.head.attributes, cdx::kAttrLeaf);
    EXPECT_EQ(a.head.left, cdx::kNoPage);
    EXPECT_EQ(a.head.right, 3584u);
    EXPECT_EQ(b.head.left, 3072u);
    EXPECT_EQ(b.head.right, cdx::kNoPage);
    EXPECT_EQ(a.entries.size() + b.entries.size(), values.size());
    // The tag header still names the same root.
    EXPECT_EQ(cdx::getLe32(bag.data() + 1536), 2560u);
    cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, 60);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
}

TEST_F(MaintenanceTest, RecordAboveALeafsMaskWidensOnlyThatLeaf) {
    // Width 200: 8 record-number bits, 3 bytes per entry up to record 255.
    std::vector<std::string> values;
    for (int i = 0; i < 250; ++i)
        values.push_back("m" + std::to_string(1000 + i));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(200, values));
    build("ARQ");
    for (int i = 0; i < 12; ++i) {  // records 251..262, all at the end of the order
        values.push_back("z" + std::to_string(i));
        append(values.back());
    }
    DBCLOSEALL();
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    int wide = 0, narrow = 0;
    for (uint32_t at = 2560; at + 512 <= bag.size(); at += 512) {
        cdx::PageBytes p = pageAt(bag, at);
        if ((cdx::getLe16(p.data()) & cdx::kAttrLeaf) == 0) continue;
        cdx::DecodedLeaf d = cdx::decodeLeaf(p, 200, ' ');
        uint32_t top = 0;
        for (auto& e : d.entries)
            top = std::max(top, e.recno);
        SCOPED_TRACE("leaf " + std::to_string(at));
        if (top > 255) {
            EXPECT_EQ(d.params.entryBytes, 4);
            EXPECT_EQ(d.params.recBits, 16);
            EXPECT_EQ(d.params.recMask, 0xFFFFu);
            ++wide;
        } else {
            EXPECT_EQ(d.params.entryBytes, 3);
            ++narrow;
        }
    }
    EXPECT_GE(wide, 1);
    EXPECT_GE(narrow, 2);
    cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, 200);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
}

TEST_F(MaintenanceTest, ChangedKeyMovesTheRecordAndTheNextMoveGoesOnFromThere) {
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"b", "d", "f", "h"}));
    build("ARQ");
    DBGOTO(1);
    assignField("NOME", rt::Value("g"));
    DBSKIP(1);  // from "g": the next is "h"
    EXPECT_EQ(RECNO(), 4);
    DBSKIP(-2);  // back over "g" to "f"
    EXPECT_EQ(RECNO(), 3);
    EXPECT_EQ(walk(true), (std::vector<long>{2, 3, 1, 4}));
    EXPECT_EQ(ORDKEYCOUNT(), 4);
}

TEST_F(MaintenanceTest, OwnValueOrADeletionMarkWritesNoIndexPage) {
    std::vector<std::string> values;
    for (int i = 0; i < 200; ++i)
        values.push_back("v" + std::to_string(i * 37 % 200));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(20, values));
    build("ARQ");
    DBCLOSEALL();
    const std::string before = testing::readBytes(dir.file("ARQ.cdx"));
    io::TestFileSystem tfs;
    io::ScopedFileSystem scoped(&tfs);
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBSETINDEX(rt::Value(dir.file("ARQ")));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool keyChanges;
    };
    const Case cases[] = {
        {"its own value", [] { assignField("NOME", rt::Value(std::string("v111"))); }, false},
        {"a deletion mark", [] { DBDELETE(); }, false},
        {"another value", [] { assignField("NOME", rt::Value(std::string("w"))); }, true},
    };
    long recno = std::find(values.begin(), values.end(), "v111") - values.begin() + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBGOTO(recno);
        cdx::PageFile& pages = cdx::currentCdxLayer(nullptr)->bags().front()->pages();
        uint64_t start = tfs.writes(), pagesStart = pages.pageWrites();
        c.change();
        DBSKIP(1);  // writes the record
        if (c.keyChanges) {
            EXPECT_GT(pages.pageWrites(), pagesStart);
        } else {
            EXPECT_EQ(pages.pageWrites(), pagesStart);
            EXPECT_EQ(tfs.writes() - start, 1u);  // the record alone
        }
    }
    DBCLOSEALL();
    EXPECT_NE(testing::readBytes(dir.file("ARQ.cdx")), before);  // the last case did write
}

// Deleting every key of a two-level tag, through the tag's editor.
TEST(MaintenanceBag, DeletingEveryKeyLeavesAnEmptyRootAndFreesTheRest) {
    cdx::testing::MemTable table(60);
    for (int i = 0; i < 300; ++i)
        table.append("path-" + std::to_string(i * 7919 % 1000) + std::string(30, 'x'));
    auto data = std::make_shared<std::string>(cdx::testing::buildBag(table));
    auto bag = cdx::Bag::load(cdx::testing::memFile(data), "mem.cdx", nullptr);
    cdx::Tag& tag = *bag->tags().front();
    {
        cdx::PageBytes root = bag->pages().readPage(tag.root());
        ASSERT_EQ(cdx::getLe16(root.data()), cdx::kAttrRoot);  // an interior root
    }
    const size_t pagesBefore = data->size() / 512;
    uint32_t head = 0;
    for (uint32_t r = 1; r <= table.count(); ++r) {
        std::string key = cdx::makeKey(table.value(r), 60, ' ', false);
        uint32_t headBefore = cdx::getLe32(data->data() + 4);
        bag->beginSection();
        ASSERT_TRUE(bag->editor(tag).remove(key, r));
        ASSERT_FALSE(bag->editor(tag).remove(key, r));  // not held any more
        bag->endSection();
        bag->pages().flush();
        head = cdx::getLe32(data->data() + 4);
        if (head != headBefore) {
            // Newest first: the list from the new head reaches the head before.
            uint32_t p = head;
            size_t steps = 0;
            while (p != headBefore && p != 0 && ++steps < 1000)
                p = cdx::getLe32(data->data() + p);
            ASSERT_EQ(p, headBefore) << "record " << r;
        }
    }
    EXPECT_EQ(data->size() / 512, pagesBefore);  // deleting takes no page
    cdx::PageBytes root = bag->pages().readPage(tag.root());
    cdx::DecodedLeaf d = cdx::decodeLeaf(root, 60, ' ');
    EXPECT_EQ(d.head.attributes, cdx::kAttrLeaf | cdx::kAttrRoot);
    EXPECT_TRUE(d.entries.empty());
    EXPECT_EQ(d.params, cdx::newLeafParams(60));
    EXPECT_EQ(d.freeBytes, 488);
    // Every other page of the tag is on the list, each with its successor and zeros.
    size_t free = 0;
    for (uint32_t p = head; p != 0 && free < 10000; p = cdx::getLe32(data->data() + p)) {
        ++free;
        EXPECT_TRUE(std::all_of(data->begin() + p + 4, data->begin() + p + 512,
                                [](char c) { return c == 0; }));
    }
    EXPECT_EQ(free, pagesBefore - 6);  // all but file header, directory root, tag header, root
    cdx::CheckReport r = cdx::testing::check(*data);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    // Later pages come from the list, newest first.
    bag->beginSection();
    for (uint32_t k = 0; k < 60; ++k)
        bag->editor(tag).add(cdx::makeKey(std::string(1, static_cast<char>('a' + k % 26)) +
                                              std::string(40, 'y') + std::to_string(k),
                                          60, ' ', false),
                             k + 1);
    bag->endSection();
    bag->pages().flush();
    EXPECT_EQ(data->size() / 512, pagesBefore);
    EXPECT_NE(cdx::getLe32(data->data() + 4), head);
    r = cdx::testing::check(*data);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    EXPECT_GT(r.tags[1].pages, 1u) << head;
}

TEST_F(MaintenanceTest, KeptBagWalksLikeOneBuiltFromScratch) {
    uint32_t seed = cdx::testing::testSeed(5);
    std::mt19937 rng(seed);
    const uint8_t width = 30;
    std::vector<std::string> values;
    for (int i = 0; i < 40; ++i)
        values.push_back("C:\\Music\\" + std::to_string(rng() % 500));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(width, values));
    build("ARQ");
    for (int i = 0; i < 1500; ++i) {
        std::string v =
            "C:\\Music\\" + std::string(rng() % 4, 'a' + rng() % 3) + std::to_string(rng() % 700);
        int what = static_cast<int>(rng() % 10);
        if (what < 5) {
            values.push_back(v);
            append(v);
        } else if (what < 9) {
            long r = 1 + static_cast<long>(rng() % values.size());
            DBGOTO(r);
            values[r - 1] = v;
            assignField("NOME", rt::Value(v));
        } else {
            DBGOTO(1 + static_cast<long>(rng() % values.size()));
            DBDELETE();
        }
        if (i % 300 == 0) {  // closed and opened again now and then
            DBCLOSEALL();
            ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
            DBSETINDEX(rt::Value(dir.file("ARQ")));
        }
    }
    std::vector<long> expect = expectedOrder(values, width);
    EXPECT_EQ(walk(true), expect);
    DBCLOSEALL();
    cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, width);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);

    // Opened again, it walks both ways like a bag built from the same table.
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBSETINDEX(rt::Value(dir.file("ARQ")));
    std::vector<long> kept = walk(true), keptBack = walk(false);
    long count = ORDKEYCOUNT();
    DBCLOSEALL();
    build("ARQ");
    EXPECT_EQ(kept, walk(true));
    EXPECT_EQ(keptBack, walk(false));
    EXPECT_EQ(count, ORDKEYCOUNT());
    EXPECT_TRUE(watch.errors.empty());
}

// Tags of one bag that give up and take pages in the same write sections: the same changes
// lay the bag out byte for byte the same way, whatever the process allocated before, so the
// order in which the tags' changes reach the file and the free list is the bag's own.
TEST_F(MaintenanceTest, SameChangesToSeveralTagsLayOutTheSameBag) {
    const uint32_t seed = cdx::testing::testSeed(17);
    const uint8_t width = 60;
    auto run = [&](const std::string& name, size_t others) {
        // Blocks held across the run move the engine's objects to other places in memory.
        std::vector<std::unique_ptr<char[]>> held;
        for (size_t i = 0; i < others; ++i)
            held.emplace_back(new char[48 + 40 * (i % 9)]);
        std::mt19937 rng(seed);
        auto value = [&] {
            return std::string(1 + rng() % 50, static_cast<char>('a' + rng() % 3));
        };
        std::vector<std::string> values;
        for (int i = 0; i < 600; ++i)
            values.push_back(value());
        testing::writeBytes(dir.file(name + ".DBF"), tableWith(width, values));
        EXPECT_TRUE(DBUSEAREA(true, rt::Value(), dir.file(name)));
        for (const char* tag : {"NOME", "SEGUNDA", "TERCEIRA"}) {
            ORDCONDSET();
            ORDCREATE(rt::Value(dir.file(name)), rt::Value(tag), rt::Value("nome"));
        }
        for (int i = 0; i < 1500; ++i) {
            if (rng() % 4 == 0) {
                append(value());
            } else {
                DBGOTO(1 + static_cast<long>(rng() % 600));
                assignField("NOME", rt::Value(value()));
            }
        }
        DBCLOSEALL();
        return testing::readBytes(dir.file(name + ".cdx"));
    };
    const std::string first = run("ARQ0", 0);
    EXPECT_TRUE(testing::checkBagFile(dir.file("ARQ0.cdx"), nullptr, width).ok());
    int round = 1;
    for (size_t others : {0, 3, 50, 400}) {
        const std::string again = run("ARQ" + std::to_string(round++), others);
        auto differ = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
        EXPECT_TRUE(again == first)
            << "with " << others << " blocks held the bag differs from byte "
            << (differ.first - first.begin()) << ", seed " << seed;
    }
    EXPECT_TRUE(watch.errors.empty());
}

TEST_F(MaintenanceTest, IndexWriteThatFailsIsFault1011) {
    struct Fault {
        int number;
        std::string text;
    };
    auto before = rt::setFaultHandler([](int n, const std::string& t) { throw Fault{n, t}; });
    std::vector<std::string> values;
    for (int i = 0; i < 120; ++i)
        values.push_back("k" + std::to_string(i * 31 % 997) + std::string(30, 'q'));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(40, values));
    build("ARQ");
    DBCLOSEALL();
    const std::string table = testing::readBytes(dir.file("ARQ.DBF"));
    const std::string good = testing::readBytes(dir.file("ARQ.cdx"));
    // Each record's write section: the record, its index pages, the free list's head. Change a
    // record so that a page is freed (the head changes), fail each write in turn.
    auto edit = [] {
        for (long r = 1; r <= 60; ++r) {  // every key moves to the end: leaves empty
            DBGOTO(r);
            assignField("NOME", rt::Value("~" + std::to_string(r)));
        }
        DBGOTO(1);
    };
    uint64_t total = 0;
    {
        io::TestFileSystem tfs;
        io::ScopedFileSystem scoped(&tfs);
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        DBSETINDEX(rt::Value(dir.file("ARQ")));
        uint64_t start = tfs.writes();
        edit();
        DBCLOSEALL();
        total = tfs.writes() - start;
        DBCLOSEALL();
    }
    std::map<std::string, int> seen;
    for (uint64_t n = 1; n <= total; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        testing::writeBytes(dir.file("ARQ.DBF"), table);
        testing::writeBytes(dir.file("ARQ.cdx"), good);
        io::TestFileSystem tfs;
        io::ScopedFileSystem scoped(&tfs);
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        DBSETINDEX(rt::Value(dir.file("ARQ")));
        tfs.failWrite(n, io::TestFileSystem::WriteFault::Short);
        Fault fault{0, ""};
        try {
            edit();
            DBCLOSEALL();  // the pages held back are written here at the latest
        } catch (const Fault& f) {
            fault = f;
        } catch (const testing::StopError&) {
            // The table's own record write failed: its "Write error", not the index's.
        }
        tfs.failWrite(0);
        if (fault.number != 0) {
            EXPECT_EQ(fault.number, 1011);
            ++seen[fault.text];
        }
        testing::resetEngine();
        installIndexLayer();
        watch.errors.clear();
    }
    EXPECT_GT(seen["Write in index page failed."], 0);
    EXPECT_GT(seen["Write in index page failed (ver.ex)"], 0);
    rt::setFaultHandler(before);
}

}  // namespace
}  // namespace velmora::tables

namespace velmora::tables {
namespace {

// ORDCREATE on a bag that holds tags already: the directory takes and gives up single keys.
TEST_F(MaintenanceTest, DirectoryKeysAreInsertedAndDeletedInPlace) {
    std::vector<std::string> values;
    for (int i = 0; i < 150; ++i)
        values.push_back("song " + std::to_string(i * 13 % 150));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(24, values));
    build("ARQ");
    // Enough tags that the directory outgrows its root leaf and its header offsets pass the
    // leaf's 16-bit record mask.
    const int tags = 80;
    std::mt19937 rng(3);
    std::vector<std::string> tagNames;
    for (int t = 0; t < tags; ++t) {
        std::string name;
        for (int k = 0; k < 10; ++k)
            name += static_cast<char>('A' + rng() % 26);
        tagNames.push_back(name);
        ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value(name), rt::Value("nome"));
    }
    // Replacing a tag: its key and pages go, the new build reuses the pages.
    uint64_t size = testing::readBytes(dir.file("ARQ.cdx")).size();
    ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value(tagNames[5]), rt::Value("nome"));
    EXPECT_EQ(INDEXORD(), tags + 1);  // the new tag is last by header offset
    EXPECT_EQ(walk(true), expectedOrder(values, 24));
    DBCLOSEALL();
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    EXPECT_LE(bag.size(), size + 1024);  // only the new header pages come from the end
    EXPECT_GT(bag.size(), 65536u);
    cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, 24);
    ASSERT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    ASSERT_EQ(r.tags.size(), static_cast<size_t>(tags + 2));
    EXPECT_GE(r.tags[0].levels, 2u);  // the directory split
    std::vector<std::string> names;
    for (size_t i = 1; i < r.tags.size(); ++i)
        names.push_back(r.tags[i].name);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), tagNames[5]), 1);

    // Opened again: every tag is there and keeps its keys in place from now on.
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBSETINDEX(rt::Value(dir.file("ARQ")));
    values.push_back("a new song");
    append(values.back());
    DBGOTO(3);
    values[2] = "zz";
    assignField("NOME", rt::Value("zz"));
    DBCLOSEALL();
    r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, 24);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    EXPECT_TRUE(watch.errors.empty());
}

}  // namespace
}  // namespace velmora::tables

namespace velmora::tables {
namespace {

int runTool(const std::string& cmd, const std::string& input) {
    FILE* p = popen(cmd.c_str(), "w");
    fwrite(input.data(), 1, input.size(), p);
    return pclose(p);
}

// dbftool's append and replace go through the work area, so the bag beside the table keeps
// its keys in place.
TEST_F(MaintenanceTest, DbftoolAppendAndReplaceKeepTheBag) {
    std::vector<std::string> values = {"pear", "apple", "fig"};
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(40, values));
    build("ARQ");
    DBCLOSEALL();
    std::string input;
    for (int i = 0; i < 400; ++i) {
        values.push_back("C:\\Music\\" + std::to_string(i * 7919 % 1000) + ".mp3");
        input += values.back() + "\n";
    }
    const std::string tool = DBFTOOL_PATH;
    ASSERT_EQ(runTool(tool + " append " + dir.file("ARQ.DBF"), input), 0);
    input.clear();
    for (int r = 1; r <= 403; r += 4) {
        values[r - 1] = "D:\\" + std::to_string(r);
        input += std::to_string(r) + "\t" + values[r - 1] + "\n";
    }
    ASSERT_EQ(runTool(tool + " replace " + dir.file("ARQ.DBF"), input), 0);
    cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"), &values, 40);
    EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBSETINDEX(rt::Value(dir.file("ARQ")));
    EXPECT_EQ(walk(true), expectedOrder(values, 40));
}

}  // namespace
}  // namespace velmora::tables
