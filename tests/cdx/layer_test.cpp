// The index layer inside a work area: bags opened with their table, DBSETINDEX and the order
// queries, emptying, damaged bags, and records written while a bag is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "runtime/settings.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/leaf_codec.h"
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

class LayerTest : public testing::LayerFixture {
  protected:
    // A table of 300 values whose bag holds the tags NOME and OTHER, both on "nome" and deep
    // enough for interior pages: the bag's bytes and the checker's report on them.
    struct TwoTags {
        std::vector<std::string> values;
        std::string bag;
        cdx::CheckReport layout;
    };
    void buildTwoTags(TwoTags* out) {
        for (int i = 0; i < 300; ++i)
            out->values.push_back("k" + std::to_string(i * 7919 % 1000));
        testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, out->values));
        build("ARQ");
        ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value("OTHER"), rt::Value("nome"));
        DBCLOSEALL();
        out->bag = testing::readBytes(dir.file("ARQ.cdx"));
        out->layout = testing::checkBagFile(dir.file("ARQ.cdx"));
        ASSERT_TRUE(out->layout.ok()) << cdx::testing::joinFaults(out->layout);
        ASSERT_EQ(out->layout.tags.size(), 3u);
    }
};

TEST_F(LayerTest, EmptyTableGivesEndOfFileAndZeroCounts) {
    testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:10"});
    build("ARQ");
    EXPECT_EQ(INDEXORD(), 1);
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(ORDKEYCOUNT(), 0);
    EXPECT_EQ(ORDKEYNO(), 0);
    EXPECT_TRUE(ORDKEYVAL().isNil());
    DBCLOSEALL();
    EXPECT_EQ(testing::readBytes(dir.file("ARQ.cdx")).size(), 3072u);
    EXPECT_TRUE(watch.errors.empty());
}

TEST_F(LayerTest, OrderRunsByBytesAndQueriesAgree) {
    std::vector<std::string> values = {"b", "B", "a", "", "A", "a", "Zed", "\xE9t\xE9"};
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(12, values));
    build("ARQ");
    std::vector<long> expect = {4, 5, 2, 7, 3, 6, 1, 8};
    EXPECT_EQ(walk(true), expect);
    std::reverse(expect.begin(), expect.end());
    EXPECT_EQ(walk(false), expect);
    EXPECT_EQ(ORDKEYCOUNT(), 8);
    DBGOTOP();
    for (long i = 1; !EOF_(); ++i, DBSKIP(1)) {
        EXPECT_EQ(ORDKEYNO(), i);
        ASSERT_TRUE(ORDKEYVAL().isText());
        EXPECT_EQ(ORDKEYVAL().text(), padTo(values[RECNO() - 1], 12));
    }
    EXPECT_EQ(ORDKEYNO(), 0);
    EXPECT_TRUE(ORDKEYVAL().isNil());
    EXPECT_EQ(ORDBAGEXT(), ".cdx");
}

TEST_F(LayerTest, ProductionBagOpensWithoutOrderAndDbSetIndexMakesItControl) {
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"c", "a", "b"}));
    build("ARQ");
    DBCLOSEALL();
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    EXPECT_EQ(INDEXORD(), 0);
    EXPECT_EQ(ORDKEYCOUNT(), 3);  // record count without an order
    DBGOTO(3);
    DBSETINDEX(rt::Value(dir.file("arq")));
    EXPECT_EQ(INDEXORD(), 1);
    EXPECT_EQ(RECNO(), 2);  // first in key order
    DBSKIP(1);
    DBSETINDEX(rt::Value(dir.file("ARQ.CDX")));  // already open while an order controls
    EXPECT_EQ(RECNO(), 3);
    EXPECT_TRUE(watch.errors.empty());
}

TEST_F(LayerTest, EmptyingRebuildsTheFreshBagAndKeepsTheOrder) {
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"c", "a", "b"}));
    build("ARQ");
    DBZAP();
    EXPECT_EQ(INDEXORD(), 1);
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(ORDKEYCOUNT(), 0);
    DBCLOSEALL();
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    EXPECT_EQ(bag.size(), 3072u);
    EXPECT_TRUE(testing::checkBagFile(dir.file("ARQ.cdx")).ok());
}

TEST_F(LayerTest, AppendsAndEditsWithTheBagOpenKeepTheOrder) {
    uint32_t seed = cdx::testing::testSeed(7);
    std::mt19937 rng(seed);
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"m"}));
    build("ARQ");
    std::vector<std::string> model = {"m"};
    for (int i = 0; i < 60; ++i) {
        std::string v(1 + rng() % 3, static_cast<char>('a' + rng() % 5));
        if (i % 4 == 3) {
            DBGOTO(1 + static_cast<long>(rng() % model.size()));
            model[RECNO() - 1] = v;
        } else {
            DBAPPEND();
            model.push_back(v);
        }
        assignField("NOME", rt::Value(v));
    }
    std::vector<long> expect(model.size());
    for (size_t i = 0; i < expect.size(); ++i)
        expect[i] = static_cast<long>(i + 1);
    std::stable_sort(expect.begin(), expect.end(), [&](long a, long b) {
        return padTo(model[a - 1], 10) < padTo(model[b - 1], 10);
    });
    EXPECT_EQ(walk(true), expect);
    DBCLOSEALL();
    EXPECT_TRUE(testing::checkBagFile(dir.file("ARQ.cdx")).ok());
}

TEST_F(LayerTest, PageThatCannotBeWrittenWholeIsFault1011) {
    struct Fault {
        int number;
    };
    auto before = rt::setFaultHandler([](int n, const std::string&) { throw Fault{n}; });
    std::vector<std::string> values;
    for (int i = 0; i < 300; ++i)
        values.push_back("v" + std::to_string(i * 31 % 997));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(60, values));
    for (uint64_t n : {1, 2, 3, 4}) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        io::TestFileSystem tfs;
        io::ScopedFileSystem scoped(&tfs);
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        tfs.failWrite(n, io::TestFileSystem::WriteFault::Short);
        int fault = 0;
        try {
            ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value("NOME"), rt::Value("nome"));
        } catch (const Fault& f) {
            fault = f.number;
        }
        EXPECT_EQ(fault, 1011);
        tfs.failWrite(0);
        testing::resetEngine();
        installIndexLayer();
        // The bag left behind is reported as damaged when opened, or below its headers when
        // walked; a walk always ends.
        watch.errors.clear();
        if (DBUSEAREA(true, rt::Value(), dir.file("ARQ"))) {
            DBSETINDEX(rt::Value(dir.file("ARQ")));
            EXPECT_LE(walk(true).size(), values.size());
            EXPECT_LE(walk(false).size(), values.size());
        } else {
            ASSERT_FALSE(watch.errors.empty());
            EXPECT_EQ(watch.errors.back().subCode, 1012);
        }
        DBCLOSEALL();
        std::remove(dir.file("ARQ.cdx").c_str());
    }
    rt::setFaultHandler(before);
}

// Damaged bags beside a valid table: the table's open fails with "Corruption detected".
TEST_F(LayerTest, DamagedBagsAreReportedAsCorruption) {
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"c", "a", "b"}));
    build("ARQ");
    DBCLOSEALL();
    const std::string good = testing::readBytes(dir.file("ARQ.cdx"));
    auto put16 = [](std::string s, size_t at, unsigned v) {
        s[at] = static_cast<char>(v & 0xFF), s[at + 1] = static_cast<char>(v >> 8);
        return s;
    };
    auto put32 = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"exactly 1024 bytes", good.substr(0, 1024)},
        {"a few bytes", good.substr(0, 7)},
        {"key length 241", put16(good, 1536 + 12, 241)},
        {"directory keys of 9 bytes", put16(good, 12, 9)},
        {"root offset equal to the file size", put32(good, 1536, 3072)},
        {"root offset not on a page", put32(good, 1536, 2561)},
        {"directory root beyond the file", put32(good, 0, 4096)},
        {"directory names a header beyond the file", put32(good, 1024 + 24, 0x600000 | 0x4000)},
        {"no key text", put16(put16(good, 1536 + 510, 1), 1536 + 512, 0)},
        {"key text naming no field", put32(good, 1536 + 512, 0x656D616E ^ 0x01010101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeBytes(dir.file("ARQ.cdx"), c.bytes);
        watch.errors.clear();
        EXPECT_FALSE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        ASSERT_FALSE(watch.errors.empty());
        const rt::ErrorRecord& e = watch.errors.back();
        EXPECT_EQ(e.subsystem, "DBFCDX");
        EXPECT_EQ(e.genCode, 32);
        EXPECT_EQ(e.subCode, 1012);
        EXPECT_EQ(e.description, "Corruption detected");
        DBCLOSEALL();
    }
}

// ORDCREATE over a bag of two tags, one of them damaged below its header, opened with its table
// as OPENBASEX meets a bag it could not delete. Replacing the damaged tag lays the bag out anew
// with both tags built from the table; replacing the other one leaves the damage to be met by
// the next append, which raises "Corruption detected". Nothing aborts.
TEST_F(LayerTest, OrdCreateOverADamagedBagOfTwoTagsLaysItOutAnewOrReportsIt) {
    TwoTags two;
    ASSERT_NO_FATAL_FAILURE(buildTwoTags(&two));
    const std::vector<std::string>& values = two.values;
    const std::string& good = two.bag;
    const cdx::CheckReport& layout = two.layout;
    for (const char* damaged : {"NOME", "OTHER"}) {
        for (const char* replaced : {"NOME", "OTHER"}) {
            SCOPED_TRACE(std::string(damaged) + " damaged, " + replaced + " replaced");
            std::string bad = good;
            for (const cdx::TagReport& t : layout.tags)
                if (t.name == damaged) bad[t.root + 2] = bad[t.root + 3] = 0;  // no entries
            testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, values));
            testing::writeBytes(dir.file("ARQ.cdx"), bad);
            watch.errors.clear();
            ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
            ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value(replaced), rt::Value("nome"));
            EXPECT_TRUE(watch.errors.empty());
            EXPECT_EQ(walk(true).size(), values.size());
            DBAPPEND();
            assignField("NOME", rt::Value("new"));
            DBCLOSEALL();
            cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"));
            if (std::string(damaged) == replaced) {
                EXPECT_TRUE(watch.errors.empty());
                EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
                ASSERT_EQ(r.tags.size(), 3u);
                for (size_t i = 1; i < 3; ++i)
                    EXPECT_EQ(r.tags[i].keys.size(), values.size() + 1) << r.tags[i].name;
            } else {
                ASSERT_EQ(watch.errors.size(), 1u);
                EXPECT_EQ(watch.errors[0].subCode, 1012);
            }
        }
    }
}

// Damaged bags of two tags beside a sound table, each through two roads: opened with the table
// and kept by one append, or opened (with the table when it opens, else by ORDCREATE itself) and
// its tag NOME made anew by ORDCREATE before the append. Each gives "Corruption detected" or a
// bag laid out anew, never an abort, and the directory never takes a key of the table.
TEST_F(LayerTest, DamagedBagsGiveCorruptionOrARebuiltBag) {
    TwoTags two;
    ASSERT_NO_FATAL_FAILURE(buildTwoTags(&two));
    const std::vector<std::string>& values = two.values;
    const std::string& good = two.bag;
    const cdx::CheckReport& layout = two.layout;
    const cdx::TagReport& nome = layout.tags[1].name == "NOME" ? layout.tags[1] : layout.tags[2];
    const cdx::TagReport& other = layout.tags[1].name == "NOME" ? layout.tags[2] : layout.tags[1];
    ASSERT_GT(nome.levels, 1u);
    auto put32 = [](std::string& s, size_t at, uint32_t v, bool bigEndian) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * (bigEndian ? 3 - i : i))) & 0xFF);
    };
    // NOME's first leaf packed again with 3-bit count fields (its keys still fit them).
    auto narrowFirstLeaf = [&](std::string& s) {
        uint32_t root = nome.root;
        uint32_t leaf = cdx::getBe32(s.data() + root + 12 + 10 + 4);
        cdx::PageBytes page = s.substr(leaf, 512);
        cdx::DecodedLeaf d = cdx::decodeLeaf(page, 10, ' ');
        cdx::LeafParams p{18, 3, 3, 3, (1u << 18) - 1, 7, 7};
        auto packed =
            cdx::encodeLeaf(d.entries, 10, ' ', p, cdx::kAttrLeaf, d.head.left, d.head.right);
        ASSERT_TRUE(packed.has_value());
        s.replace(leaf, 512, *packed);
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool openFails;      // refused when the bag is opened
        bool otherStaysBad;  // ORDCREATE of NOME leaves damage in OTHER for the append to meet
    };
    const Case cases[] = {
        {"a child pointer into the directory",
         [&](std::string& s) { put32(s, nome.root + 12 + 10 + 4, 1024, true); }, false, false},
        {"a tag header with the directory bit",
         [&](std::string& s) { s[nome.headerOffset + 14] |= 0x80; }, true, false},
        {"a leaf with narrower count fields", narrowFirstLeaf, false, false},
        {"a free-page list into a live page",
         [&](std::string& s) { put32(s, 4, other.root, false); }, true, false},
        {"two tags, the other one damaged",
         [&](std::string& s) { s[other.root + 2] = s[other.root + 3] = 0; }, false, true},
    };
    // The directory holds the two tags' names and nothing else.
    auto directoryIntact = [&]() {
        cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"));
        ASSERT_FALSE(r.tags.empty());
        std::vector<std::string> names;
        for (const cdx::KeyEntry& e : r.tags[0].keys)
            names.push_back(e.key);
        EXPECT_EQ(names, (std::vector<std::string>{"NOME      ", "OTHER     "}));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.damage(bad);
        ASSERT_NE(bad, good);

        // Opened with the table, then one append.
        testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, values));
        testing::writeBytes(dir.file("ARQ.cdx"), bad);
        watch.errors.clear();
        bool opened = DBUSEAREA(true, rt::Value(), dir.file("ARQ"));
        EXPECT_EQ(opened, !c.openFails);
        if (opened) {
            DBAPPEND();
            assignField("NOME", rt::Value("a"));
            DBCLOSEALL();
            directoryIntact();
        }
        ASSERT_EQ(watch.errors.size(), 1u);
        EXPECT_EQ(watch.errors[0].genCode, 32);
        EXPECT_EQ(watch.errors[0].subCode, 1012);

        // NOME made anew by ORDCREATE, then one append.
        testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, values));
        testing::writeBytes(dir.file("ARQ.cdx"), bad);
        watch.errors.clear();
        rt::SET(rt::kSetAutoOpen, rt::Value(!c.openFails));
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
        ORDCREATE(rt::Value(dir.file("ARQ")), rt::Value("NOME"), rt::Value("nome"));
        EXPECT_TRUE(watch.errors.empty());
        EXPECT_EQ(walk(true).size(), values.size());
        DBAPPEND();
        assignField("NOME", rt::Value("a"));
        DBCLOSEALL();
        rt::SET(rt::kSetAutoOpen, rt::Value(true));
        cdx::CheckReport r = testing::checkBagFile(dir.file("ARQ.cdx"));
        if (c.otherStaysBad) {
            ASSERT_EQ(watch.errors.size(), 1u);
            EXPECT_EQ(watch.errors[0].subCode, 1012);
            directoryIntact();
        } else {
            EXPECT_TRUE(watch.errors.empty());
            EXPECT_TRUE(r.ok()) << cdx::testing::joinFaults(r);
            // A bag that did not load is made new with NOME alone; one that did keeps OTHER.
            EXPECT_EQ(r.tags.size(), c.openFails ? 2u : 3u);
            for (size_t i = 1; i < r.tags.size(); ++i)
                EXPECT_EQ(r.tags[i].keys.size(), values.size() + 1) << r.tags[i].name;
        }
    }
}

// A page below the root whose last entry leads back to itself passes the check of its entry (it
// ends with its own last key): an append that goes down there meets it again and again, and the
// change ends as damage, "Corruption detected", with nothing written.
TEST_F(LayerTest, APageThatLeadsBackToItselfEndsTheChangeAsCorruption) {
    std::vector<std::string> values;
    for (int i = 0; i < 6000; ++i)
        values.push_back("k" + std::to_string(i * 7919 % 10000));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, values));
    build("ARQ");
    DBCLOSEALL();
    const cdx::CheckReport layout = testing::checkBagFile(dir.file("ARQ.cdx"));
    ASSERT_TRUE(layout.ok()) << cdx::testing::joinFaults(layout);
    const cdx::TagReport& nome = layout.tags[1];
    ASSERT_GE(nome.levels, 3u);
    std::string bad = testing::readBytes(dir.file("ARQ.cdx"));
    // Entries are 10 key bytes, the record number and the child, both big-endian, from byte 12.
    auto lastChildAt = [&](uint32_t page) {
        const uint32_t count =
            static_cast<uint8_t>(bad[page + 2]) | static_cast<uint8_t>(bad[page + 3]) << 8;
        return page + 12 + (count - 1) * 18 + 14;
    };
    const uint32_t last = cdx::getBe32(bad.data() + lastChildAt(nome.root));
    for (int i = 0; i < 4; ++i)
        bad[lastChildAt(last) + i] = static_cast<char>((last >> (8 * (3 - i))) & 0xFF);
    testing::writeBytes(dir.file("ARQ.cdx"), bad);
    watch.errors.clear();
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBAPPEND();
    assignField("NOME", rt::Value("z"));  // after every key: down the last entries
    DBCLOSEALL();
    ASSERT_EQ(watch.errors.size(), 1u);
    EXPECT_EQ(watch.errors[0].subCode, 1012);
    EXPECT_EQ(watch.errors[0].description, "Corruption detected");
    EXPECT_EQ(testing::readBytes(dir.file("ARQ.cdx")), bad);
}

// Damage below the header checks: walking both ways ends, with the error or without one.
TEST_F(LayerTest, DamagedPagesNeverHangAWalk) {
    std::vector<std::string> values;
    for (int i = 0; i < 400; ++i)
        values.push_back("k" + std::to_string(i * 7919 % 1000));
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(40, values));
    build("ARQ");
    DBCLOSEALL();
    const std::string good = testing::readBytes(dir.file("ARQ.cdx"));
    uint32_t seed = cdx::testing::testSeed(99);
    std::mt19937 rng(seed);
    for (int round = 0; round < 150; ++round) {
        std::string bad = good;
        size_t n = 1 + rng() % 8;
        for (size_t k = 0; k < n; ++k)
            bad[2560 + rng() % (bad.size() - 2560)] = static_cast<char>(rng());
        if (round % 5 == 0) {  // a sibling link pointing back at an earlier leaf
            size_t page = 2560 + 512 * (1 + rng() % ((bad.size() - 2560) / 512 - 1));
            uint32_t to = 2560;
            for (int i = 0; i < 4; ++i)
                bad[page + 8 + i] = static_cast<char>((to >> (8 * i)) & 0xFF);
        }
        testing::writeBytes(dir.file("ARQ.cdx"), bad);
        if (!DBUSEAREA(true, rt::Value(), dir.file("ARQ"))) continue;
        DBSETINDEX(rt::Value(dir.file("ARQ")));
        EXPECT_LE(walk(true).size(), values.size() * 2);
        EXPECT_LE(walk(false).size(), values.size() * 2);
        ORDKEYCOUNT();
        ORDKEYNO();
        DBCLOSEALL();
    }
}

}  // namespace
}  // namespace velmora::tables

namespace velmora::tables {
namespace {

std::string run(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

TEST_F(LayerTest, CdxtoolChecksAgainstTheTableAndDumpsKeysInOrder) {
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"pear", "apple", "fig"}));
    build("ARQ");
    DBCLOSEALL();
    const std::string tool = CDXTOOL_PATH;
    int status = 0;
    std::string out =
        run(tool + " check " + dir.file("ARQ.cdx") + " " + dir.file("ARQ.DBF"), &status);
    EXPECT_EQ(status, 0) << out;
    out = run(tool + " dump " + dir.file("ARQ.cdx") + " nome", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("2\tapple\n3\tfig\n1\tpear\n"), std::string::npos) << out;

    // A table whose records no longer match the tag.
    testing::writeBytes(dir.file("ARQ.DBF"), tableWith(10, {"pear", "apple", "kiwi"}));
    out = run(tool + " check " + dir.file("ARQ.cdx") + " " + dir.file("ARQ.DBF"), &status);
    EXPECT_NE(status, 0) << out;
    // A right sibling link that is not there.
    std::string bag = testing::readBytes(dir.file("ARQ.cdx"));
    bag[2560 + 8] = 0;
    testing::writeBytes(dir.file("ARQ.cdx"), bag);
    out = run(tool + " check " + dir.file("ARQ.cdx"), &status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("right sibling"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmora::tables
