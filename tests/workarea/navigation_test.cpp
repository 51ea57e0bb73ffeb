// Moves at both ends of a table, with and without hiding of deleted records.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/settings.h"
#include "tables/workarea/commands.h"
#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::ScratchFolder;

struct Where {
    long recno;
    bool bof, eof;
    bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Where& w) {
    return o << "{recno " << w.recno << ", bof " << w.bof << ", eof " << w.eof << "}";
}

Where where() {
    return {RECNO(), BOF(), EOF_()};
}

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::resetEngine(); }
    void TearDown() override { testing::resetEngine(); }

    // A table of `n` records "R1".."Rn" in NOME (width 10); the records in `deleted` marked.
    void openTable(int n, std::vector<int> deleted = {}) {
        testing::makeTable(dir.file("T.DBF"), {"NOME:C:10"});
        ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("T.DBF")));
        for (int i = 1; i <= n; ++i) {
            DBAPPEND();
            assignField("NOME", rt::Value("R" + std::to_string(i)));
        }
        for (int d : deleted) {
            DBGOTO(d);
            DBDELETE();
        }
        DBGOTOP();
    }

    ScratchFolder dir;
    ErrorWatch watch;
};

struct Step {
    const char* what;
    std::function<void()> move;
    Where after;
};

void runSteps(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        s.move();
        EXPECT_EQ(where(), s.after) << s.what;
    }
}

TEST_F(NavigationTest, EmptyTable) {
    openTable(0);
    runSteps({
        {"open", [] {}, {1, true, true}},
        {"top", [] { DBGOTOP(); }, {1, true, true}},
        {"bottom", [] { DBGOBOTTOM(); }, {1, true, true}},
        {"skip -1", [] { DBSKIP(-1); }, {1, true, false}},
        {"skip 1", [] { DBSKIP(1); }, {1, false, true}},
        {"goto 1", [] { DBGOTO(1); }, {1, true, true}},
    });
    EXPECT_EQ(readField("NOME")->text(), std::string(10, ' '));
}

TEST_F(NavigationTest, BothEndsWithoutHiding) {
    openTable(3);
    runSteps({
        {"open stands on 1", [] {}, {1, false, false}},
        {"skip -1 on first", [] { DBSKIP(-1); }, {1, true, false}},
        {"skip 1 after bof", [] { DBSKIP(1); }, {2, false, false}},
        {"bottom", [] { DBGOBOTTOM(); }, {3, false, false}},
        {"skip past last", [] { DBSKIP(1); }, {4, false, true}},
        {"skip at eof", [] { DBSKIP(1); }, {4, false, true}},
        {"skip -1 from eof", [] { DBSKIP(-1); }, {3, false, false}},
        {"skip -2", [] { DBSKIP(-2); }, {1, false, false}},
        {"skip 2", [] { DBSKIP(2); }, {3, false, false}},
        {"skip 5", [] { DBSKIP(5); }, {4, false, true}},
        {"skip -9 from eof", [] { DBSKIP(-9); }, {1, true, false}},
        {"goto 0", [] { DBGOTO(0); }, {4, true, true}},
        {"goto 4", [] { DBGOTO(4); }, {4, true, true}},
        {"goto 2", [] { DBGOTO(2); }, {2, false, false}},
        {"skip 0", [] { DBSKIP(0); }, {2, false, false}},
    });
    DBSKIP(1);
    EXPECT_EQ(readField("NOME")->text(), "R3" + std::string(8, ' '));
    DBSKIP(1);
    EXPECT_EQ(readField("NOME")->text(), std::string(10, ' '));
}

TEST_F(NavigationTest, HiddenRecordsArePassedOver) {
    openTable(5, {1, 3, 5});
    EXPECT_EQ(where(), (Where{1, false, false}));  // hiding is off: record 1 is reached
    rt::SET(rt::kSetDeleted, rt::Value("ON"));
    runSteps({
        {"top", [] { DBGOTOP(); }, {2, false, false}},
        {"skip", [] { DBSKIP(); }, {4, false, false}},
        {"skip past last visible", [] { DBSKIP(); }, {6, false, true}},
        {"skip -1 from eof", [] { DBSKIP(-1); }, {4, false, false}},
        {"skip -1", [] { DBSKIP(-1); }, {2, false, false}},
        {"skip -1 before first visible", [] { DBSKIP(-1); }, {2, true, false}},
        {"bottom", [] { DBGOBOTTOM(); }, {4, false, false}},
        {"skip 3 stops early", [] { DBSKIP(3); }, {6, false, true}},
        {"skip -5 stops early", [] { DBSKIP(-5); }, {2, true, false}},
        {"goto still reaches a hidden record", [] { DBGOTO(3); }, {3, false, false}},
        {"skip from a hidden record", [] { DBSKIP(1); }, {4, false, false}},
    });
    DBGOTO(3);
    EXPECT_TRUE(DELETED());
}

TEST_F(NavigationTest, AllHiddenGivesTheEndOfFilePosition) {
    openTable(3, {1, 2, 3});
    rt::SET(rt::kSetDeleted, rt::Value("ON"));
    runSteps({
        {"top", [] { DBGOTOP(); }, {4, true, true}},
        {"bottom", [] { DBGOBOTTOM(); }, {4, true, true}},
        {"skip -1", [] { DBSKIP(-1); }, {4, true, false}},
        {"skip 1", [] { DBSKIP(1); }, {4, false, true}},
    });
}

TEST_F(NavigationTest, MovesOnAnEmptyAreaStopWithWorkareaNotInUse) {
    DBSELECTAREA(rt::Value("2"));
    EXPECT_TRUE(EOF_());
    EXPECT_TRUE(BOF());
    EXPECT_EQ(RECNO(), 0);
    EXPECT_EQ(RECCOUNT(), 0);
    EXPECT_EQ(LASTREC(), 0);
    EXPECT_FALSE(DELETED());
    EXPECT_FALSE(USED());
    EXPECT_EQ(ALIAS(), "");
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"DBSKIP", [] { DBSKIP(); }},         {"DBGOTOP", [] { DBGOTOP(); }},
        {"DBGOBOTTOM", [] { DBGOBOTTOM(); }}, {"DBGOTO", [] { DBGOTO(1); }},
        {"DBAPPEND", [] { DBAPPEND(); }},     {"DBDELETE", [] { DBDELETE(); }},
        {"__DBZAP", [] { DBZAP(); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const testing::StopError& e) {
            EXPECT_EQ(e.record.subsystem, "DBCMD");
            EXPECT_EQ(e.record.genCode, 35);
            EXPECT_EQ(e.record.subCode, 2001);
            EXPECT_EQ(e.record.description, "Workarea not in use");
            EXPECT_EQ(e.record.operation, name);
            EXPECT_FALSE(e.record.canRetry);
            EXPECT_FALSE(e.record.canDefault);
        }
    }
}

}  // namespace
}  // namespace velmora::tables
