// The table view over a source of its own (an in-memory table that orders its records by value
// and record number and may hide deleted ones): the first selection, the keys that edit, append
// and delete with the selection each leaves, and a view whose table has gone away.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <map>

#include "kit/controls/browse_control.h"
#include "kit/facade.h"
#include "kit/windows/record_edit_window.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"

namespace velmora::kit {
namespace {

// In-memory table behind the fake source; a record is never removed, so record numbers stay stable
// after a delete.
struct FakeTable {
    struct Record {
        std::string value;
        bool deleted = false;
    };
    // Record numbers are one-based, so record 1 is records[0]; tests index records this way when
    // checking what was written.
    std::vector<Record> records;  // record n is records[n - 1]
    // With bound false every source call answers as for a detached table: no rows, no field value,
    // width 0, no assignment, no mark, append 0.
    bool bound = true;
    // When false, marked records are still listed by readRows, which the "NotHidden" delete cases
    // rely on.
    bool hideDeleted = true;
    int width = 20;
    // Counts every readRows call, bound or not, so a test can tell whether the view read the table
    // again.
    int reads = 0;
    // Counts only assignments that succeed; an unbound table or a bad record number leaves it
    // unchanged.
    int writes = 0;  // assignments
};

// The view's source over a FakeTable held by reference; the table lives in the fixture's map and
// must outlive the source.
class FakeSource final : public BrowseSource {
  public:
    explicit FakeSource(FakeTable& t) : t_(t) {}
    bool isBound() override { return t_.bound; }
    // The field name is ignored; every record's value serves as the one column.
    std::vector<BrowseRow> readRows(const std::string&) override {
        ++t_.reads;
        std::vector<BrowseRow> rows;
        if (!t_.bound) return rows;
        // The record number is the index plus one, taken before sorting so each row keeps its own
        // record.
        for (size_t i = 0; i < t_.records.size(); ++i)
            if (!(t_.hideDeleted && t_.records[i].deleted))
                rows.push_back({static_cast<long>(i + 1), t_.records[i].value});
        // Stable sort by value: equal values stay in record order, so two "a" records 3 and 1 list
        // as 1 then 3.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const BrowseRow& a, const BrowseRow& b) { return a.value < b.value; });
        return rows;
    }
    // Answers nothing when detached or when r is outside 1..size; a deleted record can still be
    // read.
    std::optional<std::string> readField(long r, const std::string&) override {
        if (!t_.bound || !has(r)) return std::nullopt;
        return t_.records[r - 1].value;
    }
    int fieldWidth(const std::string&) override { return t_.bound ? t_.width : 0; }
    // Writes the value over the record and counts the write; the field name is not used.
    bool assign(long r, const std::string&, const std::string& v) override {
        if (!t_.bound || !has(r)) return false;
        ++t_.writes;
        t_.records[r - 1].value = v;
        return true;
    }
    // The new record's number is the new size: a table of 2 records answers 3. It starts not
    // deleted.
    long append(const std::string&, const std::string& v) override {
        if (!t_.bound) return 0;
        t_.records.push_back({v});
        return static_cast<long>(t_.records.size());
    }
    // Only sets the flag; marking an already marked record answers true again.
    bool markDeleted(long r) override {
        if (!t_.bound || !has(r)) return false;
        t_.records[r - 1].deleted = true;
        return true;
    }

  private:
    bool has(long r) const { return r >= 1 && r <= static_cast<long>(t_.records.size()); }
    FakeTable& t_;
};

// Installs a source factory and an edit answerer for each test, so views and edit requests reach
// this fixture instead of real tables or windows.
class TableViewTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        setBrowseSourceFactory(
            [this](const std::string& name) { return std::make_unique<FakeSource>(tables[name]); });
        // Records each request and answers editAnswer; an empty answer stands for Cancel.
        setRecordEditAnswerer([this](const RecordEditRequest& r) {
            edits.push_back(r);
            return editAnswer;
        });
    }
    void TearDown() override {
        // Both hooks are cleared before the base teardown so no later test calls into this fixture
        // after it is gone.
        setBrowseSourceFactory(nullptr);
        setRecordEditAnswerer(nullptr);
        KitTest::TearDown();
    }

    // A window "W" with the view "V" over the table "T" holding these values as records 1, 2, ...
    BrowseControl* define(const std::vector<std::string>& values, long value = 1) {
        // The records are in place before DEFINEBROWSE, so the view's first read lists them.
        for (const std::string& v : values)
            tables["T"].records.push_back({v});
        WindowSpec w;
        w.name = "W";
        w.kind = WindowKind::Child;
        DEFINEWINDOW(w);
        BrowseSpec b;
        b.name = "V";
        b.col = 10, b.row = 20, b.width = 300, b.height = 200;
        b.workArea = "T";
        b.field = "NOME";
        b.header = "Mp3 Songs";
        b.columnWidth = 690;
        // A record number, not a row: "Value" reads and sets record numbers throughout these
        // tests.
        b.value = value;
        b.allowEdit = b.allowAppend = b.allowDelete = true;
        DEFINEBROWSE(b);
        ENDWINDOW();
        return static_cast<BrowseControl*>(Kit::instance().window("W")->control("V"));
    }
    // The values shown, in order.
    static std::vector<std::string> shown(const BrowseControl* v) {
        std::vector<std::string> out;
        for (const BrowseRow& r : v->rows())
            out.push_back(r.value);
        return out;
    }
    // The selected record's number, 0 when no row is selected.
    static long selected() { return asInt(GETPROPERTY("W", "V", "Value")); }
    static void press(BrowseControl* v, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(v->view(), key, m);
    }

    std::map<std::string, FakeTable> tables;
    std::vector<RecordEditRequest> edits;
    RecordEditAnswer editAnswer;
};

TEST_F(TableViewTest, ListsInTheTablesOrderAndSelectsTheRowOfRecordOne) {
    BrowseControl* v = define({"b.mp3", "a.mp3", "c.mp3"});
    EXPECT_EQ(shown(v), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    // Record 1 holds "b", which sorts after "a", so its row is row 1 counted from zero.
    EXPECT_EQ(v->selectedRow(), 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(v->view()->model()->headerData(0, Qt::Horizontal).toString(), "Mp3 Songs");
    EXPECT_EQ(v->view()->columnWidth(0), 690);
    EXPECT_EQ(v->view()->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(v->view()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(v->view()->verticalHeader()->isHidden());
}

TEST_F(TableViewTest, HomeAndEndGoToTheFirstAndTheLastRow) {
    BrowseControl* v = define({"b.mp3", "a.mp3", "c.mp3"}, 2);
    // Rows are a(2) b(1) c(3): End selects record 3 and Home record 2, the start value only by
    // chance.
    press(v, Qt::Key_End);
    EXPECT_EQ(selected(), 3);
    press(v, Qt::Key_Home);
    EXPECT_EQ(selected(), 2);
    // A detached view cannot reach its table's ends: the selection stays.
    tables["T"].bound = false;
    press(v, Qt::Key_End);
    EXPECT_EQ(selected(), 2);
}

TEST_F(TableViewTest, AnEmptyTableSelectsNothingAndNothingIsEditedOrDeleted) {
    BrowseControl* v = define({});
    EXPECT_TRUE(v->rows().empty());
    EXPECT_EQ(selected(), 0);
    press(v, Qt::Key_Return);
    EXPECT_TRUE(edits.empty());
    boxAnswer = BoxAnswer::Yes;
    press(v, Qt::Key_End);
    EXPECT_EQ(selected(), 0);
    press(v, Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);  // asked all the same
    EXPECT_EQ(boxes[0].text, "Are you sure ?");
    EXPECT_EQ(boxes[0].title, "Delete Record");
    EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
}

TEST_F(TableViewTest, EnterAndDoubleClickEditTheSelectedRecordOkStoresCancelDoesNot) {
    BrowseControl* v = define({"b.mp3", "a.mp3", "c.mp3"});
    // Set after define: the request's width is read from the table when the edit starts.
    tables["T"].width = 254;
    editAnswer = "z.mp3";
    press(v, Qt::Key_Return);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].title, "Edit");
    EXPECT_EQ(edits[0].label, "Mp3 Songs");
    EXPECT_EQ(edits[0].value, "b.mp3");
    EXPECT_EQ(edits[0].width, 254);
    EXPECT_EQ(edits[0].owner, Kit::instance().window("W")->handle());
    EXPECT_EQ(tables["T"].records[0].value, "z.mp3");
    // Reloaded in the new order, the edited record still selected.
    EXPECT_EQ(shown(v), (std::vector<std::string>{"a.mp3", "c.mp3", "z.mp3"}));
    // "z.mp3" moves to the last row, yet the selection still holds record 1.
    EXPECT_EQ(selected(), 1);

    editAnswer.reset();
    const int reads = tables["T"].reads;
    // Keypad Enter edits as Return does; an empty answer leaves the record and the rows as they
    // were.
    press(v, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(edits.size(), 2u);
    EXPECT_EQ(tables["T"].records[0].value, "z.mp3");
    EXPECT_EQ(tables["T"].reads, reads);  // Cancel reads nothing again

    // A double-click on the first row edits that row's record.
    editAnswer = "0.mp3";
    // A click first selects row 0, "a.mp3" of record 2, so the double-click edits records[1].
    const QRect first = v->view()->visualRect(v->view()->model()->index(0, 0));
    QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(v->view()->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[2].value, "a.mp3");
    EXPECT_EQ(tables["T"].records[1].value, "0.mp3");
}

TEST_F(TableViewTest, OkOnTheValueAsItWasAssignsNothing) {
    BrowseControl* v = define({"b.mp3", "a.mp3"});
    // Equal to the stored value, so nothing is assigned and writes stays 0.
    editAnswer = "b.mp3";  // the selected record's own value, as the edit window answers it
    press(v, Qt::Key_Return);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(tables["T"].writes, 0);
    editAnswer = "b2.mp3";
    press(v, Qt::Key_Return);
    EXPECT_EQ(tables["T"].writes, 1);
    EXPECT_EQ(tables["T"].records[0].value, "b2.mp3");
}

TEST_F(TableViewTest, AltAAppendsTheInputAlsoWhenEmptyAndSelectsTheNewRecord) {
    BrowseControl* v = define({"b.mp3", "a.mp3"});
    // An empty but present answer still appends, unlike an empty optional.
    editAnswer = "";
    press(v, Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].title, "Append");
    EXPECT_EQ(edits[0].value, "");
    ASSERT_EQ(tables["T"].records.size(), 3u);
    EXPECT_EQ(tables["T"].records[2].value, "");
    EXPECT_EQ(shown(v), (std::vector<std::string>{"", "a.mp3", "b.mp3"}));
    EXPECT_EQ(selected(), 3);

    // Cancel on Append adds no record.
    editAnswer.reset();
    press(v, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(tables["T"].records.size(), 3u);
    // A plain "a" is no command.
    press(v, Qt::Key_A);
    EXPECT_EQ(edits.size(), 2u);
}

// Delete with Yes: the selection goes to the record that followed, or to the last one; with
// hiding off the marked record stays listed and the following record is selected all the same.
struct DeleteCase {
    const char* name;
    // Record number selected before Delete; the matching marked record is checked against it.
    long selectFirst;  // record
    bool hideDeleted;
    std::vector<std::string> shownAfter;
    // Record number selected after Delete.
    long selectedAfter;
};

class TableViewDeleteTest : public TableViewTest,
                            public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TableViewDeleteTest, YesMarksTheSelectedRecordAndSelectsTheFollowingOrTheLast) {
    const DeleteCase& c = GetParam();
    tables["T"].hideDeleted = c.hideDeleted;
    BrowseControl* v = define({"b", "a", "c", "d"}, c.selectFirst);  // order a(2) b(1) c(3) d(4)
    boxAnswer = BoxAnswer::Yes;
    press(v, Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    // Exactly one record must be marked, and it must be the one selected before.
    int marked = 0;
    for (size_t i = 0; i < tables["T"].records.size(); ++i)
        if (tables["T"].records[i].deleted) {
            ++marked;
            EXPECT_EQ(static_cast<long>(i + 1), c.selectFirst);
        }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(shown(v), c.shownAfter);
    EXPECT_EQ(selected(), c.selectedAfter);
}

// Middle: record 1 "b" goes, "c" followed, so record 3. Last: "d" goes, last row "c" is record 3.
// LastNotHidden: "d" stays listed and is the last row, so record 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableViewDeleteTest,
    ::testing::Values(DeleteCase{"Middle", 1, true, {"a", "c", "d"}, 3},
                      DeleteCase{"First", 2, true, {"b", "c", "d"}, 1},
                      DeleteCase{"Last", 4, true, {"a", "b", "c"}, 3},
                      DeleteCase{"LastNotHidden", 4, false, {"a", "b", "c", "d"}, 4},
                      DeleteCase{"MiddleNotHidden", 1, false, {"a", "b", "c", "d"}, 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(TableViewTest, NoToTheQuestionOrNoRowSelectedDeletesNothing) {
    BrowseControl* v = define({"b", "a"});
    boxAnswer = BoxAnswer::No;
    // No to the question marks nothing; then with no selection Delete still asks, making two boxes
    // in all.
    press(v, Qt::Key_Delete);
    boxAnswer = BoxAnswer::Yes;
    SETPROPERTY("W", "V", "Value", int64_t{0});
    EXPECT_EQ(selected(), 0);
    press(v, Qt::Key_Delete);
    EXPECT_EQ(boxes.size(), 2u);
    for (const auto& r : tables["T"].records)
        EXPECT_FALSE(r.deleted);
    EXPECT_EQ(v->rows().size(), 2u);
}

TEST_F(TableViewTest, ADetachedViewKeepsItsRowsDoesNothingButAskAndEmptiesOnRefresh) {
    BrowseControl* v = define({"b", "a", "c"});
    // Detached after loading: the rows already read stay, and Down moves from "b" (record 1) to
    // "c" (record 3).
    tables["T"].bound = false;
    // The rows stay and the selection still moves among them.
    EXPECT_EQ(shown(v), (std::vector<std::string>{"a", "b", "c"}));
    press(v, Qt::Key_Down);
    EXPECT_EQ(selected(), 3);
    editAnswer = "x";
    press(v, Qt::Key_Return);
    press(v, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(edits.empty());
    boxAnswer = BoxAnswer::Yes;
    press(v, Qt::Key_Delete);
    EXPECT_EQ(boxes.size(), 1u);
    for (const auto& r : tables["T"].records)
        EXPECT_FALSE(r.deleted);
    EXPECT_EQ(tables["T"].records.size(), 3u);

    // Refresh reads the unbound table, which answers no rows, so the view empties and selects
    // nothing.
    DOMETHOD("W", "V", "Refresh");
    EXPECT_TRUE(v->rows().empty());
    EXPECT_EQ(selected(), 0);
}

TEST_F(TableViewTest, RefreshReadsTheTableAgainKeepingTheSelectedRecord) {
    BrowseControl* v = define({"b", "a"});
    // Record 3 is added and record 2 marked, so the reread lists "0" and "b" with record 1 still
    // selected.
    tables["T"].records.push_back({"0"});
    tables["T"].records[1].deleted = true;
    DOMETHOD("W", "V", "Refresh");
    EXPECT_EQ(shown(v), (std::vector<std::string>{"0", "b"}));
    EXPECT_EQ(selected(), 1);
}

TEST_F(TableViewTest, WithoutAFactoryAViewIsDetachedFromTheStart) {
    // With no factory the view gets no source, so the "a" already in the table is never listed.
    setBrowseSourceFactory(nullptr);
    BrowseControl* v = define({"a"});
    EXPECT_TRUE(v->rows().empty());
    press(v, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(edits.empty());
}

}  // namespace
}  // namespace velmora::kit
