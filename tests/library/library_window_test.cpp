// The library window Form_1 as APOYOX opens it over song tables made by the table engine: its
// layout, the views' rows and selections, editing, appending and deleting through the views with
// the bags checked afterwards, the views never moving the tables, detached views, every way of
// leaving, a second APOYOX, and a missing table.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <chrono>
#include <fstream>
#include <iterator>

#include "kit/controls/display_text.h"
#include "kit/controls/owner_button.h"
#include "kit/controls/tab_control.h"
#include "kit/controls/tooltip.h"
#include "library/import.h"
#include "runtime/settings.h"
#include "tests/library/library_window_fixture.h"

namespace velmora::library::testing {
namespace {

// SINGLE gets these as records 1, 2, 3, so in NOME order record 2, "a.mp3", comes first and record
// 1, "b.mp3", second.
const Paths kNames = {"b.mp3", "a.mp3", "c.mp3"};
// ARQ gets the paths in the same order, so record n of ARQ is the path of record n of SINGLE.
const Paths kPaths = {"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"};

TEST_F(LibraryWindowTest, OpensTheTablesInItsLayoutAndDefinesTheWindowAsItShows) {
    // The tables are filled and then OPENBASEX and CLOSEBASEX run, so APOYOX starts from the state
    // the player leaves.
    fill(kNames, kPaths);
    inWindow([this] {
        // The tables: area 1 the names as IMAGEX, area 2 the paths as IMAGE, by NOME, on top.
        EXPECT_EQ(aliases(), (std::pair<std::string, std::string>{"IMAGEX", "IMAGE"}));
        // Both areas are checked because each view has its own table, ordered by NOME and
        // positioned on its first key.
        for (int area : {1, 2}) {
            tb::DBSELECTAREA(rt::Value::integer(area));
            EXPECT_EQ(tb::INDEXORD(), 1);
            EXPECT_EQ(tb::RECNO(), 2);  // "a" comes first
        }
        // APOYOX itself turns SET DELETED on: the deletion test below checks it was off before.
        EXPECT_TRUE(rt::setIsOn(rt::kSetDeleted));
        // SetUp reset the variables, so finding these shows that APOYOX created them.
        for (const char* v : {"VARIOS", "ARQ_CAS", "I", "N_FOR", "FILE_CAS", "M_RAT"})
            EXPECT_TRUE(rt::findVariable(v).has_value()) << v;
        EXPECT_EQ(variableText("P_GETFILE"), "");

        kit::Window* w = window();
        QWidget* form = w->form();
        EXPECT_EQ(form->windowTitle(), "Canciones Mp3 Seleccionadas");
        EXPECT_EQ(w->definition().kind, kit::WindowKind::Child);
        EXPECT_TRUE(form->isVisible());
        // The frame geometry includes the title bar and borders, so 700 x 500 is the outer size.
        EXPECT_EQ(form->frameGeometry().size(), QSize(700, 500));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred on the primary screen: on a 1920 x 1080 screen the top left is (610, 290), from
        // (1920 - 700) / 2 and (1080 - 500) / 2.
        EXPECT_EQ(
            form->frameGeometry().topLeft(),
            screen.topLeft() + QPoint((screen.width() - 700) / 2, (screen.height() - 500) / 2));
        const Qt::WindowFlags f = form->windowFlags();
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        // The title bar shows neither a close button nor a system menu; the window stays an
        // ordinary child window, not on top.
        EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
        EXPECT_FALSE(f & Qt::WindowStaysOnTopHint);

        auto* tab = static_cast<kit::TabControl*>(w->control("Tab_1"));
        // The tab control's rectangle is in the form's coordinates.
        EXPECT_EQ(tab->tabs()->geometry(), QRect(4, 4, 685, 400));
        QTabBar* bar = tab->tabs()->bar();
        ASSERT_EQ(bar->count(), 2);
        EXPECT_EQ(bar->tabText(0), "Name Songs");
        EXPECT_EQ(bar->tabText(1), "Location Songs");
        EXPECT_FALSE(bar->tabIcon(0).isNull());
        EXPECT_FALSE(bar->tabIcon(1).isNull());
        // The tab control reports its chosen page as 1 at opening.
        EXPECT_EQ(kit::asInt(kit::GETPROPERTY(kLibraryWindow, "Tab_1", "Value")), 1);
        // The tab control holds the focus, and shows no tooltip.
        EXPECT_EQ(form->focusWidget(), bar);
        // An empty text means no tooltip is attached to the tab bar.
        EXPECT_TRUE(w->tooltip().textOf(bar).empty());

        struct View {
            const char* name;
            const char* header;
            const char* tooltip;
            int page;
        };
        // Each view sits on its own page: the names on page 0, the paths on page 1.
        for (const View& v : {View{"Browse_1", "Mp3 Songs", "Name Mp3 Songs", 0},
                              View{"Browse_2", "Mp3 Song", "Location Mp3 Songs", 1}}) {
            SCOPED_TRACE(v.name);
            QTableView* t = view(v.name)->view();
            EXPECT_EQ(t->parentWidget(), tab->tabs()->page(v.page));
            // mapTo gives the view's position within the form, across the tab control and its
            // page, so both views share one rectangle.
            EXPECT_EQ(QRect(t->mapTo(form, QPoint(0, 0)), t->size()), QRect(19, 44, 655, 339));
            EXPECT_EQ(t->model()->headerData(0, Qt::Horizontal).toString(), v.header);
            // The single column is 690 wide, wider than the 655-wide view.
            EXPECT_EQ(t->columnWidth(0), 690);
            EXPECT_EQ(w->tooltip().textOf(t), v.tooltip);
            EXPECT_EQ(t->palette().color(QPalette::Base), QColor(255, 255, 211));
            EXPECT_EQ(t->palette().color(QPalette::Text), QColor(0, 0, 107));
            EXPECT_TRUE(t->font().bold() && t->font().italic());
        }
        struct Button {
            const char* name;
            int col;
            const char* caption;
            const char* tooltip;
        };
        // The three buttons share row 420 and size 160 x 28; their columns are 88, 268 and 447.
        for (const Button& b : {Button{"btn_read", 88, "Files Import", "Mp3 Files Import"},
                                Button{"btn_eras", 268, "Delete Files", "Delete Mp3 Files"},
                                Button{"btn_sair", 447, "Exit Process", "Exit Process"}}) {
            SCOPED_TRACE(b.name);
            auto* button = static_cast<kit::OwnerButtonWidget*>(widget(b.name));
            EXPECT_EQ(button->geometry(), QRect(b.col, 420, 160, 28));
            EXPECT_EQ(button->text(), b.caption);
            EXPECT_FALSE(button->picture().isNull());  // Erase.Bmp, ExitX.Bmp found as spelt
            EXPECT_EQ(w->tooltip().textOf(button), b.tooltip);
        }
        EXPECT_EQ(w->tooltip().title(), "Attention");
        EXPECT_EQ(w->tooltip().icon(), kit::Tooltip::Info);
        int escapes = 0;
        // Only Escape (key 27) with no modifiers, bound to this window's handle, is counted;
        // exactly one must exist.
        for (const kit::HotKey& k : kit::Kit::instance().hotKeys().all())
            if (k.window == w->handle() && k.modifiers == 0 && k.key == 27) ++escapes;
        EXPECT_EQ(escapes, 1);
    });
}

TEST_F(LibraryWindowTest, EmptyTablesShowTwoEmptyViewsWithNothingSelected) {
    // Empty name lists give tables with no records.
    fill({}, {});
    inWindow([this] {
        for (const char* v : {"Browse_1", "Browse_2"}) {
            EXPECT_TRUE(shown(v).empty()) << v;
            // Value 0 means no record is selected.
            EXPECT_EQ(selected(v), 0) << v;
        }
        // Return on an empty view must not ask for an edit.
        press("Browse_1", Qt::Key_Return);
        EXPECT_TRUE(edits.empty());
    });
}

TEST_F(LibraryWindowTest, EachViewListsItsTableByNomeWithRecordOneSelected) {
    fill(kNames, kPaths);
    inWindow([this] {
        // The views list by NOME, not by record number.
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3"}));
        EXPECT_EQ(shown("Browse_2"), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
        // Value is the record number: record 1 is "b.mp3", second by NOME, so selectedRow, counted
        // from 0, is 1.
        EXPECT_EQ(selected("Browse_1"), 1);
        EXPECT_EQ(selected("Browse_2"), 1);
        EXPECT_EQ(view("Browse_1")->selectedRow(), 1);
    });
}

// Whatever a view does, the table stays on its record and the current area stays selected.
TEST_F(LibraryWindowTest, TheViewsNeverMoveTheirTablesRecord) {
    fill(kNames, kPaths);
    inWindow([this] {
        // The tables are put on records that differ from the views' selection: names on record 3,
        // paths on record 1 with area 2 current.
        tb::DBSELECTAREA(rt::Value::integer(1));
        tb::DBGOTO(3);
        tb::DBSELECTAREA(rt::Value::integer(2));
        tb::DBGOTO(1);
        // Yes so that the delete action really deletes.
        answer = kit::BoxAnswer::Yes;
        const std::pair<const char*, std::function<void()>> actions[] = {
            {"refresh", [] { kit::DOMETHOD(kLibraryWindow, "Browse_1", "Refresh"); }},
            {"down", [] { press("Browse_1", Qt::Key_Down); }},
            {"edit",
             [this] {
                 // Renames the selected record, which changes its place in the NOME order.
                 editAnswer = "0.mp3";
                 press("Browse_1", Qt::Key_Return);
             }},
            {"append",
             [this] {
                 editAnswer = "d.mp3";
                 // Alt+A asks for a new record's value; the answer appends it.
                 press("Browse_1", Qt::Key_A, Qt::AltModifier);
             }},
            {"delete", [] { press("Browse_1", Qt::Key_Delete); }},
            {"end", [] { press("Browse_1", Qt::Key_End); }},
        };
        // The actions run in order, each on what the one before left, and after each the positions
        // must be unchanged.
        for (const auto& [name, act] : actions) {
            SCOPED_TRACE(name);
            act();
            EXPECT_EQ(tb::SELECT(), 2);
            EXPECT_EQ(tb::RECNO(), 1);
            // Area 1 is checked, then area 2 made current again so the next action starts as the
            // first did.
            tb::DBSELECTAREA(rt::Value::integer(1));
            EXPECT_EQ(tb::RECNO(), 3);
            tb::DBSELECTAREA(rt::Value::integer(2));
        }
        // Two requests prove the edit and append paths were reached, not skipped.
        EXPECT_EQ(edits.size(), 2u);  // the edit and the append did run
    });
}

TEST_F(LibraryWindowTest, EditOkStoresTheInputAndReloadsCancelChangesNothing) {
    fill(kNames, kPaths);
    inWindow([this] {
        // No answer is a cancel; the request is still recorded.
        editAnswer.reset();
        press("Browse_1", Qt::Key_Return);
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].title, "Edit");
        EXPECT_EQ(edits[0].label, "Mp3 Songs");
        EXPECT_EQ(edits[0].value, "b.mp3");
        // The edit window is told the field's width, so typing can stop at it.
        EXPECT_EQ(edits[0].width, static_cast<int>(kNomeWidth));
        // A cancel leaves the rows as they were.
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3"}));

        editAnswer = "z.mp3";
        press("Browse_1", Qt::Key_Return);
        // "b.mp3" became "z.mp3", which now sorts last.
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "c.mp3", "z.mp3"}));
        // The selection follows the record, record 1, now the last row.
        EXPECT_EQ(selected("Browse_1"), 1);
        // The path view's table is not touched by the names view.
        EXPECT_EQ(shown("Browse_2"), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
        tb::DBCLOSEALL();  // writes the tables and bags as they are
    });
    openAsThePlayer();
    // In record order: record 1, formerly "b.mp3", now holds "z.mp3".
    EXPECT_EQ(nomes("SINGLE"), (Paths{"z.mp3", "a.mp3", "c.mp3"}));
    EXPECT_EQ(nomes("ARQ"), kPaths);
    expectBagsMatchTables();
}

// The edit window itself over the library window: Escape there cancels the edit and leaves
// the library window open; the next Enter and OK store the text typed.
TEST_F(LibraryWindowTest, EscapeInTheEditWindowCancelsItAndKeepsTheLibraryWindow) {
    fill(kNames, kPaths);
    // With no answerer the real edit window opens and runs its own loop.
    kit::setRecordEditAnswerer(nullptr);
    inWindow([this] {
        // Finds the visible edit window among the top-level widgets, or null.
        auto editWindow = []() -> kit::RecordEditWindow* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<kit::RecordEditWindow*>(w); d && d->isVisible())
                    return d;
            return nullptr;
        };
        // Queued before the press: the timer fires inside the edit window's loop, while press is
        // still running.
        QTimer::singleShot(0, [&] {
            kit::RecordEditWindow* d = editWindow();
            // A failed ASSERT returns only from this lambda.
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->multiLine());  // NOME is 254 wide
            QTest::keyClick(d->boxInput(), Qt::Key_Escape);
            // Rejecting a window left open lets the press return, so the test goes on.
            if (d->isVisible()) {
                ADD_FAILURE() << "Escape left the edit window open";
                d->reject();
            }
        });
        press("Browse_1", Qt::Key_Return);
        // Escape in the edit window must not reach the library window's hot key.
        EXPECT_TRUE(kit::ISWINDOWDEFINED(kLibraryWindow));
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3"}));

        QTimer::singleShot(0, [&] {
            kit::RecordEditWindow* d = editWindow();
            ASSERT_NE(d, nullptr);
            // The box starts with the record's value, "b.mp3", so it is cleared before typing.
            d->boxInput()->clear();
            QTest::keyClicks(d->boxInput(), "e.mp3");
            QTest::keyClick(d->boxInput(), Qt::Key_Return);
        });
        press("Browse_1", Qt::Key_Return);
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "c.mp3", "e.mp3"}));
        // After the edit the focus is back on the view.
        EXPECT_EQ(window()->form()->focusWidget(), view("Browse_1")->view());
        // Back in the library window its Escape acts again.
        press("Browse_1", Qt::Key_Escape);
        EXPECT_FALSE(kit::ISWINDOWDEFINED(kLibraryWindow));
    });
}

// OK in the real edit window: on a value left as it was the table file keeps its bytes and its
// time; typing stops at the field's width in bytes, so what is stored is what the box showed.
TEST_F(LibraryWindowTest, OkOnAnUnchangedValueWritesNothingAndTypingStopsAtTheFieldsWidth) {
    const std::string full = std::string(253, 'x') + "\xC3";  // 254 bytes, ends inside a character
    // Latin-1 bytes, which are not valid UTF-8.
    const std::string latin1 = "\xE9t\xE9 \xE0 la plage.mp3";
    // Records 1, 2, 3 of SINGLE are "b.mp3", the 254 bytes and the Latin-1 name.
    fill({"b.mp3", full, latin1}, kPaths);
    kit::setRecordEditAnswerer(nullptr);
    namespace fs = std::filesystem;
    auto bytes = [](const char* file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The file time is set 48 hours back, so any write would show as a newer time.
    const fs::file_time_type old = fs::last_write_time("SINGLE.DBF") - std::chrono::hours(48);
    fs::last_write_time("SINGLE.DBF", old);
    const std::string before = bytes("SINGLE.DBF");

    // Answers the next edit window from its loop: `act` on its box, then OK.
    auto answerEdit = [](std::function<void(QPlainTextEdit*)> act) {
        // Fires inside the edit window's loop that the next press starts.
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<kit::RecordEditWindow*>(w); d && d->isVisible()) {
                    act(d->boxInput());
                    // Return in the box is OK.
                    QTest::keyClick(d->boxInput(), Qt::Key_Return);
                    return;
                }
            // Reached only when no visible edit window was found.
            ADD_FAILURE() << "no edit window";
        });
    };
    inWindow([&] {
        // Rows by NOME: "b.mp3", the 254 bytes, the Latin-1 name.
        for (long record : {2, 3, 1}) {
            // Each record is selected by its number: 2 (the 254 bytes), 3 (Latin-1), then 1.
            kit::SETPROPERTY(kLibraryWindow, "Browse_1", "Value", kit::Value(int64_t{record}));
            // OK on the value as shown, unchanged.
            answerEdit([](QPlainTextEdit*) {});
            press("Browse_1", Qt::Key_Return);
        }
        // Closing inside the window writes anything the edits changed before the bytes are
        // compared.
        tb::DBCLOSEALL();
    });
    EXPECT_TRUE(bytes("SINGLE.DBF") == before) << "the table file was written";
    EXPECT_EQ(fs::last_write_time("SINGLE.DBF"), old);

    std::string expected = "a";
    for (int k = 0; k < 126; ++k)
        expected += "\xC3\xA9";  // 1 + 2 * 126 = 253 bytes: a 127th cannot be typed
    inWindow([&] {
        // Record 1, "b.mp3", is edited.
        kit::SETPROPERTY(kLibraryWindow, "Browse_1", "Value", kit::Value(int64_t{1}));
        answerEdit([&](QPlainTextEdit* box) {
            box->clear();
            // Key by key (QTest::keyClicks takes only ASCII).
            for (QChar c : "a" + QString(200, QChar(0xE9)))
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            // 201 characters were sent, but only "a" and 126 of the two-byte characters fit in 254
            // bytes.
            EXPECT_EQ(kit::bytesOf(box->toPlainText()), expected);
        });
        press("Browse_1", Qt::Key_Return);
        tb::DBCLOSEALL();
    });
    openAsThePlayer();
    // Only record 1 changed; the 254 bytes and the Latin-1 name keep their bytes.
    EXPECT_EQ(nomes("SINGLE"), (Paths{expected, full, latin1}));
    expectBagsMatchTables();
}

TEST_F(LibraryWindowTest, AltAWithAnEmptyInputAppendsAnEmptyNomeToThatViewsTableOnly) {
    fill(kNames, kPaths);
    inWindow([this] {
        // An empty string is an OK with no text, unlike reset, which cancels.
        editAnswer = "";
        press("Browse_2", Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].title, "Append");
        EXPECT_EQ(edits[0].label, "Mp3 Song");
        // The empty NOME sorts before every path.
        EXPECT_EQ(shown("Browse_2"), (Paths{"", "/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
        // The new record is number 4, and it is selected.
        EXPECT_EQ(selected("Browse_2"), 4);
        // A cancelled append adds no record.
        editAnswer.reset();
        press("Browse_1", Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(shown("Browse_1").size(), 3u);
        tb::DBCLOSEALL();
    });
    openAsThePlayer();
    // The empty value is record 4 of ARQ, the path table.
    EXPECT_EQ(nomes("ARQ"), (Paths{"/m/b.mp3", "/m/a.mp3", "/m/c.mp3", ""}));
    // The names table is untouched.
    EXPECT_EQ(nomes("SINGLE"), kNames);
    expectBagsMatchTables();
}

// Delete, Yes: the record is marked in that view's table only and the selection moves to the
// record that followed, or to the last one.
struct DeleteCase {
    const char* name;
    const char* view;
    // A record number, as Value takes it.
    long record;  // selected before
    // The rows of that view after the deletion, in NOME order.
    Paths shownAfter;
    // The record number selected after the deletion.
    long selectedAfter;
};

class LibraryDeleteTest : public LibraryWindowTest,
                          public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(LibraryDeleteTest, YesMarksItInThatViewsTableOnly) {
    const DeleteCase& c = GetParam();
    fill(kNames, kPaths);
    // Browse_1 shows the names; the other view is then Browse_2.
    const bool names = std::string(c.view) == "Browse_1";
    inWindow([&] {
        kit::SETPROPERTY(kLibraryWindow, c.view, "Value", int64_t{c.record});
        answer = kit::BoxAnswer::Yes;
        press(c.view, Qt::Key_Delete);
        // boxes records the confirmation question, answered Yes.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Are you sure ?");
        EXPECT_EQ(boxes[0].title, "Delete Record");
        EXPECT_EQ(shown(c.view), c.shownAfter);
        EXPECT_EQ(selected(c.view), c.selectedAfter);
        // The other view still shows all three rows.
        EXPECT_EQ(shown(names ? "Browse_2" : "Browse_1").size(), 3u);
        tb::DBCLOSEALL();
    });
    openAsThePlayer();
    for (long n = 1; n <= 3; ++n) {
        // In the player's layout SINGLE is area 2 and ARQ area 1, so the names' deletion is looked
        // for in area 2.
        EXPECT_EQ(deletedIn(names ? 2 : 1, n), n == c.record) << n;
        EXPECT_FALSE(deletedIn(names ? 1 : 2, n)) << n;
    }
    expectBagsMatchTables();
}

// Middle name: record 1, "b.mp3", goes and record 3, "c.mp3", follows it. First name: record 2,
// "a.mp3", goes and record 1 follows. Last path: record 3 has no follower, so record 1,
// "/m/b.mp3", now last, is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryDeleteTest,
    ::testing::Values(DeleteCase{"NameInTheMiddle", "Browse_1", 1, {"a.mp3", "c.mp3"}, 3},
                      DeleteCase{"FirstName", "Browse_1", 2, {"b.mp3", "c.mp3"}, 1},
                      DeleteCase{"LastPath", "Browse_2", 3, {"/m/a.mp3", "/m/b.mp3"}, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(LibraryWindowTest, NoToTheDeleteQuestionChangesNothing) {
    fill(kNames, kPaths);
    inWindow([this] {
        // No to the question: nothing may change.
        answer = kit::BoxAnswer::No;
        press("Browse_1", Qt::Key_Delete);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(shown("Browse_1").size(), 3u);
        EXPECT_EQ(selected("Browse_1"), 1);
        // In the window's layout area 1 holds the names, so this checks record 1, "b.mp3", of the
        // names.
        EXPECT_FALSE(deletedIn(1, 1));
    });
}

// Escape, "Exit Process" and a close request from the system each release the window and give
// the player its layout back; APOYOX then returns.
class LeaveTest : public LibraryWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeaveTest, GivesThePlayerItsLayoutBackAndReturns) {
    const std::string way = GetParam();
    fill(kNames, kPaths);
    bool left = false;
    inWindow([&] {
        if (way == "Escape") {
            // Escape is sent to the view, where the window's hot key must still act.
            QTest::keyClick(view("Browse_1")->view(), Qt::Key_Escape);
        } else if (way == "ExitProcess") {
            static_cast<QPushButton*>(widget("btn_sair"))->click();
        } else {
            // close() sends the window a close request as the system would.
            window()->form()->close();
        }
        // Checked inside the body, before inWindow would release a window left open.
        left = !kit::ISWINDOWDEFINED(kLibraryWindow);
    });
    EXPECT_TRUE(left) << "the window was still defined";
    // Leaving gives the tables back under the player's aliases, ARQ in area 1 and SINGLE in area
    // 2.
    EXPECT_EQ(aliases(), (std::pair<std::string, std::string>{"ARQ", "SINGLE"}));
    expectPlayersLayout();
    // SET DELETED stays on after the window closes.
    EXPECT_TRUE(rt::setIsOn(rt::kSetDeleted));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values("Escape", "ExitProcess", "CloseRequest"));

TEST_F(LibraryWindowTest, DeletedSongsStayHiddenFromThePlayerAfterTheWindowCloses) {
    fill(kNames, kPaths);
    // The player's state before APOYOX has SET DELETED off.
    EXPECT_FALSE(rt::setIsOn(rt::kSetDeleted));
    inWindow([this] {
        answer = kit::BoxAnswer::Yes;
        press("Browse_1", Qt::Key_Delete);  // record 1, "b.mp3", of the names
        press("Browse_1", Qt::Key_Escape);
    });
    EXPECT_TRUE(rt::setIsOn(rt::kSetDeleted));
    // The player steps through the name table without it; the path table still holds it.
    auto walk = [](int area) {
        tb::DBSELECTAREA(rt::Value::integer(area));
        Paths out;
        for (tb::DBGOTOP(); !tb::EOF_(); tb::DBSKIP(1)) {
            std::string v = tb::readField("NOME")->text();
            // For a NOME of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so
            // the value is empty.
            out.push_back(v.substr(0, v.find_last_not_of(' ') + 1));
        }
        return out;
    };
    // Area 2 is SINGLE again: the deleted "b.mp3" is skipped.
    EXPECT_EQ(walk(2), (Paths{"a.mp3", "c.mp3"}));
    // Area 1, ARQ, still holds all three paths.
    EXPECT_EQ(walk(1), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
}

TEST_F(LibraryWindowTest, ChoosingAPageGivesItsViewTheFocus) {
    fill(kNames, kPaths);
    inWindow([this] {
        QTabBar* bar = static_cast<kit::TabControl*>(window()->control("Tab_1"))->tabs()->bar();
        // Choosing a page moves the focus to the view on it.
        bar->setCurrentIndex(1);
        EXPECT_EQ(window()->form()->focusWidget(), view("Browse_2")->view());
        bar->setCurrentIndex(0);
        EXPECT_EQ(window()->form()->focusWidget(), view("Browse_1")->view());
    });
}

// Once the tables under the views' aliases are closed (an import does it first), the views
// keep their rows; editing and appending do nothing, Delete asks and deletes nothing, and
// Refresh empties them.
TEST_F(LibraryWindowTest, DetachedViewsKeepTheirRowsChangeNothingAndRefreshEmpty) {
    fill(kNames, kPaths);
    inWindow([this] {
        // Closing every table leaves the views without tables under their aliases.
        tb::DBCLOSEALL();
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3"}));
        press("Browse_1", Qt::Key_Down);
        // Down moves from record 1, "b.mp3" in the second row, to the third row, "c.mp3", record
        // 3.
        EXPECT_EQ(selected("Browse_1"), 3);
        editAnswer = "x";
        press("Browse_1", Qt::Key_Return);
        press("Browse_1", Qt::Key_A, Qt::AltModifier);
        // A double-click on the first row of the path view, the mouse's way to edit.
        QTest::mouseDClick(view("Browse_2")->view()->viewport(), Qt::LeftButton, {},
                           view("Browse_2")
                               ->view()
                               ->visualRect(view("Browse_2")->view()->model()->index(0, 0))
                               .center());
        // None of Return, Alt+A or the double-click asked for an edit.
        EXPECT_TRUE(edits.empty());
        answer = kit::BoxAnswer::Yes;
        press("Browse_2", Qt::Key_Delete);
        // Delete still asks its question, but nothing is deleted.
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(shown("Browse_2").size(), 3u);
        kit::DOMETHOD(kLibraryWindow, "Browse_1", "Refresh");
        EXPECT_TRUE(shown("Browse_1").empty());
        // Refresh without a table leaves no rows and no selection.
        EXPECT_EQ(selected("Browse_1"), 0);
    });
    EXPECT_EQ(nomes("1"), (Paths{}));  // no table open: nothing was reopened behind the test
    openAsThePlayer();
    // No record of either table was marked deleted.
    for (int area : {1, 2})
        for (long n = 1; n <= 3; ++n)
            EXPECT_FALSE(deletedIn(area, n)) << area << " " << n;
    // Area 2, SINGLE, still holds the names in record order.
    EXPECT_EQ(nomes("2"), kNames);
}

// An import through "Files Import": the views keep the rows from before; the next opening
// shows the imported songs.
TEST_F(LibraryWindowTest, AfterAnImportTheViewsShowTheOldRowsUntilTheNextOpening) {
    fill(kNames, kPaths);
    // The file dialog will answer with this one file.
    chooser.push_back({"/n/d.mp3"});
    inWindow([this] {
        static_cast<QPushButton*>(widget("btn_read"))->click();
        // The import asked the file dialog once.
        EXPECT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3"}));
        editAnswer = "x";
        // The import closed the tables, so the views are detached and Return asks nothing.
        press("Browse_1", Qt::Key_Return);
        EXPECT_TRUE(edits.empty());
        static_cast<QPushButton*>(widget("btn_sair"))->click();
    });
    // As after the first opening, CLOSEBASEX precedes the next APOYOX.
    commands::CLOSEBASEX();
    inWindow([this] {
        // The imported song now shows in both views, in NOME order.
        EXPECT_EQ(shown("Browse_1"), (Paths{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
        EXPECT_EQ(shown("Browse_2"), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/n/d.mp3"}));
        static_cast<QPushButton*>(widget("btn_sair"))->click();
    });
    expectPlayersLayout();
}

TEST_F(LibraryWindowTest, DeleteFilesEmptiesBothViewsAndHandsTheTablesBack) {
    fill(kNames, kPaths);
    inWindow([this] {
        answer = kit::BoxAnswer::Yes;
        // Delete Files, answered Yes.
        static_cast<QPushButton*>(widget("btn_eras"))->click();
        EXPECT_TRUE(shown("Browse_1").empty());
        EXPECT_TRUE(shown("Browse_2").empty());
        // The tables are back under the player's aliases while the window is still open.
        EXPECT_EQ(aliases(), (std::pair<std::string, std::string>{"ARQ", "SINGLE"}));
        editAnswer = "x";
        press("Browse_1", Qt::Key_A, Qt::AltModifier);
        // After Delete Files Alt+A asks for nothing.
        EXPECT_TRUE(edits.empty());
    });
    // After the window closes nomes finds nothing in area 1 or area 2.
    EXPECT_EQ(nomes("1"), (Paths{}));
    EXPECT_EQ(nomes("2"), (Paths{}));
}

// The main window's button closes the tables and runs APOYOX again while the window is open:
// no second window; the tables are taken again and the views work on them.
TEST_F(LibraryWindowTest, ASecondApoyoxDefinesNoSecondWindowAndBindsTheViewsAgain) {
    fill(kNames, kPaths);
    inWindow([this] {
        // The form's handle, to show the second APOYOX kept the same window.
        const int64_t handle = kit::GETFORMHANDLE(kLibraryWindow);
        kit::BrowseControl* before = view("Browse_1");
        // As the main window's button does, the tables are closed first.
        commands::CLOSEBASEX();
        APOYOX();  // returns at once
        EXPECT_EQ(kit::GETFORMHANDLE(kLibraryWindow), handle);
        // The same view object, now bound to the tables taken again.
        EXPECT_EQ(view("Browse_1"), before);
        EXPECT_EQ(aliases(), (std::pair<std::string, std::string>{"IMAGEX", "IMAGE"}));
        int escapes = 0;
        for (const kit::HotKey& k : kit::Kit::instance().hotKeys().all())
            if (k.key == 27) ++escapes;
        EXPECT_EQ(escapes, 1);
        editAnswer.reset();
        press("Browse_1", Qt::Key_Return);
        // The edit works on the rebound tables.
        EXPECT_EQ(edits.size(), 1u);
        // Escape releases the window, so the outer APOYOX returns.
        press("Browse_1", Qt::Key_Escape);
    });
    expectPlayersLayout();
}

TEST_F(LibraryWindowTest, AMissingTableStopsTheProgramBeforeAnyWindow) {
    fill(kNames, kPaths);
    // The names table file is removed after fill, so APOYOX cannot open it.
    std::filesystem::remove("SINGLE.DBF");
    // The program stop comes out of APOYOX as ProcessEnded.
    EXPECT_THROW(APOYOX(), ProcessEnded);
    ASSERT_FALSE(host_->boxes.empty());
    EXPECT_EQ(host_->boxes.back().title, "Program Error");
    // The error text names the missing file in lower case.
    EXPECT_NE(host_->boxes.back().text.find("single.dbf"), std::string::npos)
        << host_->boxes.back().text;
    // The stop comes before the library window is defined.
    EXPECT_FALSE(kit::ISWINDOWDEFINED(kLibraryWindow));
}

}  // namespace
}  // namespace velmora::library::testing
