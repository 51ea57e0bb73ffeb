// What the work area asks of its index layer, and when: a recording layer that orders the
// records by descending record number stands in for the index bags.
#include <gtest/gtest.h>

#include "runtime/settings.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::ScratchFolder;

// Points at the running fixture's log from SetUp to TearDown. The factory lambda passes only the
// host, so RecordingLayer reaches the log through here.
std::vector<std::string>* g_log = nullptr;

// Orders records by descending number: first() is the record count and last() is 1. next steps
// down and previous steps up, and each gives 0 past its end. A position beyond the count is the
// end, so with 4 records previous(5) gives 1.
class RecordingLayer final : public IndexLayer {
  public:
    explicit RecordingLayer(IndexHost& h) : host_(h) {}
    // Marks the host's production index open and from then on reports an order.
    bool openProduction() override {
        log("open");
        host_.setProductionIndex(true);
        ordered_ = true;  // stands in for a bag that brings an order
        return true;
    }
    bool hasOrder() const override { return ordered_; }
    uint32_t first() override { return host_.recordCount(); }
    uint32_t last() override { return host_.recordCount() ? 1 : 0; }
    uint32_t next(uint32_t cur) override { return cur > host_.recordCount() ? 0 : cur - 1; }
    uint32_t previous(uint32_t cur) override {
        if (cur > host_.recordCount()) return last();
        return cur < host_.recordCount() ? cur + 1 : 0;
    }
    void noteKeys(uint32_t n, std::string_view r) override { log("note", n, r); }
    void replaceKeys(uint32_t n, std::string_view r) override { log("replace", n, r); }
    void insertKeys(uint32_t n, std::string_view r) override { log("insert", n, r); }
    void rebuildEmpty() override { log("rebuild"); }
    void commit() override { log("commit"); }
    void close() override { log("close"); }

  private:
    // A zero record number and empty bytes are left out. The bytes are the raw record with its
    // deletion flag first, so [*x  ] is a deleted record holding x.
    void log(const std::string& what, uint32_t n = 0, std::string_view r = {}) {
        std::string s = what;
        if (n) s += " " + std::to_string(n);
        if (!r.empty()) s += " [" + std::string(r) + "]";
        g_log->push_back(s);
    }
    IndexHost& host_;
    bool ordered_ = false;
};

class IndexCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::resetEngine();
        g_log = &log;
        // setIndexLayerFactory hands back the factory it replaces; it is kept in before and put
        // back in TearDown.
        before =
            setIndexLayerFactory([](IndexHost& h) { return std::make_unique<RecordingLayer>(h); });
        testing::makeTable(dir.file("T.DBF"), {"NOME:C:3"});
    }
    void TearDown() override {
        testing::resetEngine();
        setIndexLayerFactory(before);
        g_log = nullptr;
    }
    // Hands over the calls logged since the last take and empties the log.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    ScratchFolder dir;
    ErrorWatch watch;
    std::vector<std::string> log;
    IndexLayerFactory before;
};

TEST_F(IndexCallsTest, KeysAreKeptAtEachWritePoint) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T")));
    EXPECT_EQ(take(), std::vector<std::string>{"open"});
    DBAPPEND();
    assignField("NOME", rt::Value("a"));
    assignField("NOME", rt::Value("b"));
    EXPECT_TRUE(take().empty());  // an appended record has no keys to note
    // Leaving the new record inserts its keys once, with its last value, b.
    DBAPPEND();
    EXPECT_EQ(take(), std::vector<std::string>{"insert 1 [ b  ]"});
    assignField("NOME", rt::Value("c"));
    DBGOTO(1);
    EXPECT_EQ(take(), std::vector<std::string>{"insert 2 [ c  ]"});
    (void)readField("NOME");
    DBGOTO(2);
    EXPECT_TRUE(take().empty());  // reading never writes
    DBGOTO(1);
    assignField("NOME", rt::Value("x"));
    DBDELETE();
    EXPECT_EQ(take(), std::vector<std::string>{"note 1 [ b  ]"});  // once, before the first change
    // Closing writes the changed record's new keys, then commits and closes the layer.
    DBCLOSEALL();
    EXPECT_EQ(take(), (std::vector<std::string>{"replace 1 [*x  ]", "commit", "close"}));
}

TEST_F(IndexCallsTest, ZapRebuildsAndTheFlagReachesTheHeader) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T")));
    DBAPPEND();
    DBZAP();
    EXPECT_EQ(take(), (std::vector<std::string>{"open", "insert 1 [    ]", "rebuild"}));
    // Byte 28 of the header holds the table flags, and the production-index bit is set.
    EXPECT_EQ(testing::readBytes(dir.file("T.DBF"))[28], 0x01);
    DBCLOSEALL();
    EXPECT_EQ(take(), (std::vector<std::string>{"commit", "close"}));
    rt::SET(rt::kSetAutoOpen, rt::Value(false));
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T")));
    EXPECT_TRUE(take().empty());  // no automatic open
    // With automatic opening off, no production index is open, though the header still carries the
    // bit.
    EXPECT_FALSE(currentIndex().host->productionIndex());
    EXPECT_TRUE(currentIndex().host->storedProductionBit());
}

TEST_F(IndexCallsTest, MovesFollowTheControllingOrder) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T")));
    for (int i = 0; i < 4; ++i)
        DBAPPEND();
    DBGOTO(3);
    DBDELETE();
    rt::SET(rt::kSetDeleted, rt::Value(true));
    // In the order 4, 3, 2, 1, with 3 deleted and hidden, the top is 4.
    DBGOTOP();
    EXPECT_EQ(RECNO(), 4);
    DBSKIP(1);
    EXPECT_EQ(RECNO(), 2);  // 3 is hidden
    DBSKIP(2);
    EXPECT_TRUE(EOF_());
    EXPECT_EQ(RECNO(), 5);
    DBSKIP(-1);
    EXPECT_EQ(RECNO(), 1);
    DBGOBOTTOM();
    EXPECT_EQ(RECNO(), 1);
    // Going back from 1: 2, then 4 over the hidden 3, then the beginning, which leaves the
    // position on 4 with BOF set.
    DBSKIP(-3);
    EXPECT_EQ(RECNO(), 4);
    EXPECT_TRUE(BOF());
}

TEST_F(IndexCallsTest, IndexOperationsReachTheCurrentTable) {
    EXPECT_EQ(currentIndex().host, nullptr);
    try {
        requireCurrentIndex("ORDCREATE");
        ADD_FAILURE();
    } catch (const testing::StopError& e) {
        EXPECT_EQ(e.record.genCode, 35);
        EXPECT_EQ(e.record.operation, "ORDCREATE");
    }
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T")));
    CurrentIndex c = requireCurrentIndex("ORDKEYNO");
    ASSERT_NE(c.host, nullptr);
    EXPECT_EQ(c.host->recordLength(), 4u);
    // The name as opened with .dbf added, not the upper-case name on disk.
    EXPECT_EQ(c.host->fileName(), dir.file("T.dbf"));
    DBAPPEND();
    assignField("NOME", rt::Value("p"));
    EXPECT_EQ(c.host->readRecord(1), " p  ");  // the pending buffer
    c.host->writePending();
    // 32 header bytes, one 32-byte field descriptor, 1 terminator and one 4-byte record.
    EXPECT_EQ(testing::readBytes(dir.file("T.DBF")).size(), 32u + 33 + 4);
}

}  // namespace
}  // namespace velmora::tables
