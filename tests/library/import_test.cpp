// Importing MP3 files: what reaches the two song tables for the files the dialog reports, the
// dialog's start folder from one import to the next, a cancelled dialog, and the error stop.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/facade.h"
#include "kit/window.h"
#include "library/import.h"
#include "tests/library/import_fixture.h"

namespace velmora::library::testing {
namespace {

TEST_F(ImportTest, OneFileGivesOneRecordInEachTable) {
    chooser.push_back({"/home/u/Music/Blue Song.mp3"});
    F_IMPORTAR();
    expectPlayersLayout();
    EXPECT_EQ(nomes("1"), Paths{"/home/u/Music/Blue Song.mp3"});
    EXPECT_EQ(nomes("2"), Paths{"Blue Song.mp3"});
    EXPECT_EQ(variableText("P_GETFILE"), "/home/u/Music");

    ASSERT_EQ(dialogs.size(), 1u);
    const kit::FileDialogRequest& d = dialogs[0];
    ASSERT_EQ(d.filters.size(), 2u);
    EXPECT_EQ(d.filters[0].name, "Files");
    EXPECT_EQ(d.filters[0].pattern, "*.mp3");
    EXPECT_EQ(d.filters[1].name, "mp3 Files");
    EXPECT_EQ(d.filters[1].pattern, "*.mp3");
    EXPECT_EQ(d.title, "Open File(s)");
    EXPECT_EQ(d.startFolder, documents());
    EXPECT_TRUE(d.multiSelect);
    EXPECT_TRUE(d.keepCurrentFolder);
    EXPECT_EQ(folder_, std::filesystem::current_path());

    EXPECT_TRUE(rt::readVariable("VARIOS").logical());
    rt::Value list = rt::readVariable("ARQ_CAS");
    ASSERT_TRUE(list.isList());
    ASSERT_EQ(list.list()->size(), 1u);
    EXPECT_EQ((*list.list())[0].text(), "/home/u/Music/Blue Song.mp3");
    expectBagsMatchTables();
}

TEST_F(ImportTest, ThreeFilesAreStoredSecondThirdFirstAndTheNextImportStartsInTheirFolder) {
    chooser.push_back({"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"});
    F_IMPORTAR();
    EXPECT_EQ(nomes("1"), (Paths{"/m/two.mp3", "/m/three.mp3", "/m/one.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"two.mp3", "three.mp3", "one.mp3"}));
    expectBagsMatchTables();

    chooser.push_back({"/n/x.mp3", "/n/y.mp3"});
    F_IMPORTAR();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].startFolder, "/m");
    // The player starts from the lowest key of each table.
    expectPlayersLayout();
    EXPECT_EQ(tb::RECNO(), 3);  // "one.mp3"
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_EQ(tb::RECNO(), 3);  // "/m/one.mp3"
    EXPECT_EQ(nomes("1"),
              (Paths{"/m/two.mp3", "/m/three.mp3", "/m/one.mp3", "/n/y.mp3", "/n/x.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"two.mp3", "three.mp3", "one.mp3", "y.mp3", "x.mp3"}));
    expectBagsMatchTables();
}

TEST_F(ImportTest, PathsAsTheDialogGivesThemAndTheFolderTheNextImportStartsIn) {
    struct Case {
        Paths reported;
        const char *stored, *name, *nextStart;
    } cases[] = {
        {{"/song.mp3"}, "/song.mp3", "song.mp3", "/"},
        {{"/m//x/a.mp3"}, "/m/x/a.mp3", "a.mp3", "/m/x"},
        {{"//server/share//b.mp3"}, "//server/share//b.mp3", "b.mp3", "//server/share/"},
        {{"//c.mp3"}, "//c.mp3", "c.mp3", "/"},
    };
    Paths stored, names;
    for (const Case& c : cases) {
        chooser.push_back(c.reported);
        F_IMPORTAR();
        stored.push_back(c.stored);
        names.push_back(c.name);
        EXPECT_EQ(variableText("P_GETFILE"), c.nextStart) << c.stored;
    }
    EXPECT_EQ(nomes("1"), stored);
    EXPECT_EQ(nomes("2"), names);
    ASSERT_EQ(dialogs.size(), 4u);
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(dialogs[k].startFolder, cases[k - 1].nextStart);
    expectBagsMatchTables();
}

TEST_F(ImportTest, SeventyFilesImportTheFirstSixtyThree) {
    Paths seventy;
    for (int k = 1; k <= 70; ++k)
        seventy.push_back("/big/" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".mp3");
    chooser.push_back(seventy);
    F_IMPORTAR();
    Paths expected(seventy.begin() + 1, seventy.begin() + 63);
    expected.push_back(seventy[0]);
    EXPECT_EQ(nomes("1"), expected);
    const Paths names = nomes("2");
    ASSERT_EQ(names.size(), 63u);
    EXPECT_EQ(names.front(), "02.mp3");
    EXPECT_EQ(names[61], "63.mp3");
    EXPECT_EQ(names.back(), "01.mp3");
    expectBagsMatchTables();
}

TEST_F(ImportTest, AFileImportedAgainIsAddedAgain) {
    chooser.push_back({"/m/a.mp3"});
    chooser.push_back({"/m/a.mp3"});
    F_IMPORTAR();
    F_IMPORTAR();
    EXPECT_EQ(nomes("1"), (Paths{"/m/a.mp3", "/m/a.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"a.mp3", "a.mp3"}));
    expectBagsMatchTables();
}

TEST_F(ImportTest, TheFirstImportAfterEachOpeningStartsInTheDocumentsFolder) {
    for (int opening = 0; opening < 2; ++opening) {
        openLibrary();
        chooser.push_back({"/m1/a.mp3"});
        chooser.push_back({"/m2/b.mp3"});
        F_IMPORTAR();
        F_IMPORTAR();
    }
    // A start folder of blanks only counts as empty too.
    rt::assign("P_GETFILE", rt::Value("   "));
    F_IMPORTAR();
    ASSERT_EQ(dialogs.size(), 5u);
    const std::string docs = documents();
    EXPECT_EQ(dialogs[0].startFolder, docs);
    EXPECT_EQ(dialogs[1].startFolder, "/m1");
    EXPECT_EQ(dialogs[2].startFolder, docs);
    EXPECT_EQ(dialogs[3].startFolder, "/m1");
    EXPECT_EQ(dialogs[4].startFolder, docs);
}

TEST_F(ImportTest, WithoutTheLibraryWindowsVariablesTheImportMakesThem) {
    rt::resetVariables();
    chooser.push_back({"/m/a.mp3", "/m/b.mp3"});
    F_IMPORTAR();
    EXPECT_EQ(dialogs.at(0).startFolder, documents());
    EXPECT_EQ(nomes("1"), (Paths{"/m/b.mp3", "/m/a.mp3"}));
    EXPECT_EQ(variableText("P_GETFILE"), "/m");
    for (const char* v : {"VARIOS", "ARQ_CAS", "I", "N_FOR", "FILE_CAS", "M_RAT"})
        EXPECT_TRUE(rt::findVariable(v).has_value()) << v;
    EXPECT_EQ(rt::readVariable("I").number().value, 1);  // the last stored: list element 1
    EXPECT_EQ(rt::readVariable("M_RAT").number().value, 3);
}

TEST_F(ImportTest, CancelAppendsNothingAndLeavesOnlyThePathTableOpen) {
    chooser.push_back({"/m/a.mp3"});
    F_IMPORTAR();
    openLibrary();
    chooser.push_back({});
    F_IMPORTAR();
    EXPECT_EQ(tb::SELECT(), 1);
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    EXPECT_EQ(tb::INDEXORD(), 0);  // its bag is open, without an order
    tb::DBSELECTAREA(rt::Value("2"));
    EXPECT_FALSE(tb::USED());
    EXPECT_EQ(nomes("1"), Paths{"/m/a.mp3"});
    EXPECT_EQ(variableText("P_GETFILE"), documents());
    EXPECT_TRUE(rt::readVariable("ARQ_CAS").list()->empty());

    // The next import starts where the cancelled one did and hands the tables back.
    chooser.push_back({"/n/b.mp3"});
    F_IMPORTAR();
    EXPECT_EQ(dialogs.at(2).startFolder, documents());
    expectPlayersLayout();
    EXPECT_EQ(nomes("1"), (Paths{"/m/a.mp3", "/n/b.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"a.mp3", "b.mp3"}));
    expectBagsMatchTables();
}

TEST_F(ImportTest, APathLongerThanTheFieldIsStoredCut) {
    const std::string folder = "/" + std::string(280, 'd');
    const std::string path = folder + "/long.mp3";
    chooser.push_back({path, "/m/short.mp3"});
    F_IMPORTAR();
    EXPECT_EQ(nomes("1"), (Paths{"/m/short.mp3", path.substr(0, kNomeWidth)}));
    EXPECT_EQ(nomes("2"), (Paths{"short.mp3", "long.mp3"}));
    EXPECT_EQ(variableText("P_GETFILE"), folder);  // from the dialog's list, not the table
    expectBagsMatchTables();
}

TEST_F(ImportTest, TheTabControlGetsTheFocusLast) {
    kit::WindowSpec ws;
    ws.name = "Form_1";
    kit::DEFINEWINDOW(ws);
    for (const char* name : {"Tab_1", "Browse_1", "Browse_2"}) {
        kit::ImageButtonSpec b;
        b.name = name;
        kit::DEFINEIMAGEBUTTON(b);
    }
    kit::ENDWINDOW();
    kit::Window* w = kit::Kit::instance().window("Form_1");
    w->show();
    QApplication::setActiveWindow(w->form());
    std::vector<std::string> focused;
    QObject guard;  // ends the connection with the test
    QObject::connect(qApp, &QApplication::focusChanged, &guard, [&](QWidget*, QWidget* now) {
        for (const char* name : {"Tab_1", "Browse_1", "Browse_2"})
            if (now && now == w->control(name)->widget()) focused.push_back(name);
    });
    chooser.push_back({"/m/a.mp3"});
    F_IMPORTAR();
    QCoreApplication::processEvents();
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), "Tab_1");
    EXPECT_EQ(QApplication::focusWidget(), w->control("Tab_1")->widget());
}

TEST_F(ImportTest, AMissingTableStopsTheProgram) {
    struct Case {
        const char* missing;
        Paths chosen;
        const char* message;
        size_t pathRecords;
    } cases[] = {
        {"ARQ.DBF", {"/m/a.mp3"}, "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)", 0},
        // The path table is opened before the dialog's answer is looked at.
        {"ARQ.DBF", {}, "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)", 0},
        // The path table's records are written by the stop's closing of all tables.
        {"SINGLE.DBF", {"/m/a.mp3"}, "Error DBFCDX/1001  Open error: SINGLE.dbf (DOS Error 2)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        tb::DBCLOSEALL();
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tb::dbf::createTable(t, {{"NOME", 'C', kNomeWidth, 0}}, error));
        std::filesystem::remove(c.missing);
        host_->boxes.clear();
        host_->events.clear();
        rt::installErrorStop();
        chooser.push_back(c.chosen);
        EXPECT_THROW(F_IMPORTAR(), ProcessEnded);
        ASSERT_EQ(host_->boxes.size(), 1u);
        EXPECT_EQ(host_->boxes[0].title, "Program Error");
        const std::string& text = host_->boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.message);
        EXPECT_NE(text.find("Called from F_IMPORTAR("), std::string::npos) << text;
        EXPECT_EQ(host_->events.back(), "exit:0");
        rt::CallStack::frames().clear();
        if (c.pathRecords > 0) {
            EXPECT_FALSE(tb::USED());
            tb::DBUSEAREA(true, rt::Value(), "ARQ");
            EXPECT_EQ(tb::RECCOUNT(), static_cast<long>(c.pathRecords));
        }
    }
}

}  // namespace
}  // namespace velmora::library::testing
