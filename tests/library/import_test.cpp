// Importing MP3 files: what reaches the two song tables for the files the dialog reports, the
// dialog's start folder from one import to the next, a cancelled dialog, and the error stop.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/facade.h"
#include "kit/windows/window.h"
#include "library/import.h"
#include "paths/file_names.h"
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
    // The dialog must leave the working directory alone: the tables were made, and are read back
    // by nomes and expectBagsMatchTables, by names relative to folder_.
    EXPECT_EQ(folder_, std::filesystem::current_path());

    // Even one chosen file gives a list: VARIOS is true and ARQ_CAS holds the path exactly as the
    // dialog reported it.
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
    // The import stores a list rotated by one: for one, two, three the records 1 to 3 hold two,
    // three, one, in both tables alike.
    EXPECT_EQ(nomes("1"), (Paths{"/m/two.mp3", "/m/three.mp3", "/m/one.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"two.mp3", "three.mp3", "one.mp3"}));
    expectBagsMatchTables();

    chooser.push_back({"/n/x.mp3", "/n/y.mp3"});
    F_IMPORTAR();
    ASSERT_EQ(dialogs.size(), 2u);
    // The second dialog opens in "/m", the folder of the first import's files, read from
    // P_GETFILE.
    EXPECT_EQ(dialogs[1].startFolder, "/m");
    // The player starts from the lowest key of each table.
    expectPlayersLayout();
    // After the hand-back each area sits on its lowest key. Of one, three, two, x and y, "one.mp3"
    // sorts first and is record 3; area 1's "/m/one.mp3" likewise.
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
    // Records pile up across the cases, so stored and names grow with each import. Traced:
    // "/m//x/a.mp3" is stored with the doubled slash collapsed and starts the next dialog in
    // "/m/x", while "//server/share//b.mp3" is kept as given and the next start keeps its trailing
    // slash.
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
    // Dialog k opens where case k-1 left P_GETFILE; dialog 0 is left out because it opened in the
    // documents folder.
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(dialogs[k].startFolder, cases[k - 1].nextStart);
    expectBagsMatchTables();
}

// n paths "<folder>/<k><tail>.mp3" for k = 1 to n, k written with three digits.
Paths numbered(size_t n, const std::string& folder, const std::string& tail = "") {
    Paths out;
    for (size_t k = 1; k <= n; ++k) {
        std::string digits = std::to_string(k);
        // k is padded to three digits so that names sort in number order up to 999: k = 7 with
        // folder "/big" gives "/big/007.mp3", and the tail goes between the digits and ".mp3".
        out.push_back(folder + "/" + std::string(3 - digits.size(), '0') + digits + tail + ".mp3");
    }
    return out;
}

// The list rotated as the import stores it: elements 2, 3, ..., n, then 1.
Paths rotatedOrder(const Paths& chosen) {
    // chosen must not be empty. For {a, b, c} the result is {b, c, a}, the order F_IMPORTAR
    // appends in.
    Paths out(chosen.begin() + 1, chosen.end());
    out.push_back(chosen.front());
    return out;
}

// The name table's expected contents: each path reduced by paths::nameOf, in the same order.
Paths namesOf(const Paths& paths) {
    Paths out;
    for (const std::string& p : paths)
        out.push_back(velmora::paths::nameOf(p));
    return out;
}

TEST_F(ImportTest, EveryChosenFileIsImportedHoweverManyAndHoweverLongTheAnswer) {
    struct Case {
        const char* what;
        Paths chosen;
    } cases[] = {
        {"75 files", numbered(75, "/big")},
        // About 150 long names: far more than 32,768 characters in all.
        {"150 long names", numbered(150, "/long/folder", std::string(230, 'n'))},
    };
    // Each case recreates both tables and deletes the bags, so it starts from an empty library;
    // the boxes are cleared so only this case's boxes count. In the second case each path is 12 +
    // 1 + 3 + 230 + 4 = 250 bytes, within the 254-byte field, and 150 of them make 37,500
    // characters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tb::DBCLOSEALL();
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tb::dbf::createTable(t, {{"NOME", 'C', kNomeWidth, 0}}, error)) << error;
        for (const char* bag : {"ARQ.cdx", "SINGLE.cdx"})
            std::filesystem::remove(bag);
        boxes.clear();
        chooser.push_back(c.chosen);
        F_IMPORTAR();
        expectPlayersLayout();
        const Paths stored = rotatedOrder(c.chosen);
        EXPECT_EQ(nomes("1"), stored);
        EXPECT_EQ(nomes("2"), namesOf(stored));
        EXPECT_TRUE(boxes.empty()) << "a box when nothing was left out";
        expectBagsMatchTables();
    }
}

TEST_F(ImportTest, PathsLongerThanTheFieldAreLeftOutOfBothTablesAndNamedInOneBox) {
    // A bare stand-in for the library window, the owner of the box: the import's focus calls
    // find none of its views.
    kit::WindowSpec ws;
    ws.name = "Form_1";
    kit::DEFINEWINDOW(ws);
    kit::ENDWINDOW();
    kit::setUnknownNameReporter(nullptr);
    // "/" + folder + "/" + name: paths of exactly 254, 255 and 300 bytes in one folder.
    const std::string folder = "/" + std::string(200, 'f');
    // The folder is 201 bytes; adding "/", size - 206 copies of c and ".mp3" gives exactly size
    // bytes. For 254 that is 48 copies of 'a': 201 + 1 + 48 + 4 = 254.
    auto pathOf = [&](char c, size_t size) {
        return folder + "/" + std::string(size - folder.size() - 5, c) + ".mp3";
    };
    const std::string fits = pathOf('a', kNomeWidth), over = pathOf('b', kNomeWidth + 1),
                      far = pathOf('c', 300);
    ASSERT_EQ(fits.size(), 254u);
    ASSERT_EQ(over.size(), 255u);
    ASSERT_EQ(far.size(), 300u);
    // The first path of the list left out too: the next import still starts in its folder.
    chooser.push_back({over, folder + "/x.mp3", fits, far, folder + "/y.mp3"});
    F_IMPORTAR();
    expectPlayersLayout();
    // Paths over the field are dropped before the rotation: the survivors x, fits, y are stored as
    // fits, y, x.
    const Paths stored{fits, folder + "/y.mp3", folder + "/x.mp3"};
    EXPECT_EQ(nomes("1"), stored);
    EXPECT_EQ(nomes("2"), namesOf(stored));
    // P_GETFILE takes the folder of the list's first path even though that path was left out, and
    // ARQ_CAS keeps all five answers.
    EXPECT_EQ(variableText("P_GETFILE"), folder);
    EXPECT_EQ(rt::readVariable("ARQ_CAS").list()->size(), 5u);

    ASSERT_EQ(boxes.size(), 1u);
    const kit::BoxRequest& b = boxes[0];
    EXPECT_EQ(b.icon, kit::BoxIcon::Warning);
    EXPECT_EQ(b.buttons, kit::BoxButtons::Ok);
    EXPECT_TRUE(b.onTop);
    EXPECT_EQ(b.owner, kit::GETFORMHANDLE("Form_1"));
    EXPECT_EQ(b.title, "Files Import");
    EXPECT_EQ(b.text.substr(0, b.text.find(':')),
              "2 of the 5 chosen files were not imported, because their full paths are longer "
              "than the 254 bytes the library can hold for a path");
    // Each left-out file appears by its bare name on a line of its own in the text and by its full
    // path in the details; the path that fit appears in neither.
    for (const std::string& p : {over, far}) {
        EXPECT_NE(b.text.find("\n" + velmora::paths::nameOf(p) + "\n"), std::string::npos)
            << b.text;
        EXPECT_NE(b.details.find(p + "\n"), std::string::npos) << b.details;
    }
    EXPECT_EQ(b.details.find(fits), std::string::npos);
    expectBagsMatchTables();

    // Every file too long: nothing stored, the tables handed back all the same, one box.
    boxes.clear();
    // A list where every path is too long: the box uses the singular wording, no record is added,
    // and the tables are still handed back in the player's layout.
    chooser.push_back({far});
    F_IMPORTAR();
    expectPlayersLayout();
    EXPECT_EQ(nomes("1"), stored);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find(':')),
              "The chosen file was not imported, because its full path is longer than the 254 "
              "bytes the library can hold for a path");
    expectBagsMatchTables();
}

TEST_F(ImportTest, ALongListOfLeftOutFilesNamesTheFirstTenAndListsEveryPathInTheDetails) {
    // Each path exceeds 260 bytes, so all 25 are left out. The text names the first ten, 001.mp3
    // to 010.mp3, then "... and 15 more"; the details list every path, each ending in a newline.
    const Paths chosen = numbered(25, "/" + std::string(260, 'd'));
    chooser.push_back(chosen);
    F_IMPORTAR();
    EXPECT_TRUE(nomes("1").empty());
    EXPECT_TRUE(nomes("2").empty());
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.substr(0, text.find(',')), "None of the 25 chosen files was imported");
    EXPECT_NE(text.find("\n010.mp3\n... and 15 more\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("011.mp3"), std::string::npos) << text;
    std::string all;
    for (const std::string& p : chosen)
        all += p + "\n";
    EXPECT_EQ(boxes[0].details, all);
}

TEST_F(ImportTest, AFileImportedAgainIsAddedAgain) {
    // No check against paths already stored: each import of the same file appends a further record
    // to both tables.
    chooser.push_back({"/m/a.mp3"});
    chooser.push_back({"/m/a.mp3"});
    F_IMPORTAR();
    F_IMPORTAR();
    EXPECT_EQ(nomes("1"), (Paths{"/m/a.mp3", "/m/a.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"a.mp3", "a.mp3"}));
    expectBagsMatchTables();
}

TEST_F(ImportTest, TheFirstImportAfterEachOpeningStartsInTheDocumentsFolder) {
    // Each opening calls openLibrary, which empties P_GETFILE. So in each pass the first import
    // starts in documents and the second in "/m1", the first one's folder, giving dialogs 0 to 3.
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
    // Dialog 4 is the one opened with the blank P_GETFILE; it falls back to documents like an
    // empty one.
    EXPECT_EQ(dialogs[0].startFolder, docs);
    EXPECT_EQ(dialogs[1].startFolder, "/m1");
    EXPECT_EQ(dialogs[2].startFolder, docs);
    EXPECT_EQ(dialogs[3].startFolder, "/m1");
    EXPECT_EQ(dialogs[4].startFolder, docs);
}

TEST_F(ImportTest, WithoutTheLibraryWindowsVariablesTheImportMakesThem) {
    // With the window's variables removed, F_IMPORTAR declares them itself and still treats the
    // missing start folder as empty.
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
    // An empty answer is a cancelled dialog.
    chooser.push_back({});
    F_IMPORTAR();
    // A cancel leaves only ARQ open in area 1, its bag open but no order set; area 2 is closed.
    EXPECT_EQ(tb::SELECT(), 1);
    EXPECT_EQ(tb::ALIAS(), "ARQ");
    EXPECT_EQ(tb::INDEXORD(), 0);  // its bag is open, without an order
    tb::DBSELECTAREA(rt::Value("2"));
    EXPECT_FALSE(tb::USED());
    EXPECT_EQ(nomes("1"), Paths{"/m/a.mp3"});
    // The cancelled import wrote the documents folder into P_GETFILE, which openLibrary had
    // emptied, so the next dialog opens there.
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
    // Each focus change to one of the three controls is recorded, so the test can check which one
    // was focused last.
    QObject::connect(qApp, &QApplication::focusChanged, &guard, [&](QWidget*, QWidget* now) {
        for (const char* name : {"Tab_1", "Browse_1", "Browse_2"})
            if (now && now == w->control(name)->widget()) focused.push_back(name);
    });
    chooser.push_back({"/m/a.mp3"});
    F_IMPORTAR();
    // Pending focus changes are delivered here, before the record is read.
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
        // Both tables are opened before anything is appended: the path table gains nothing.
        {"SINGLE.DBF", {"/m/a.mp3"}, "Error DBFCDX/1001  Open error: SINGLE.dbf (DOS Error 2)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        tb::DBCLOSEALL();
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tb::dbf::createTable(t, {{"NOME", 'C', kNomeWidth, 0}}, error));
        // Only the listed table is removed; the other is freshly created.
        std::filesystem::remove(c.missing);
        host_->boxes.clear();
        host_->events.clear();
        // The stop is reinstalled per case so that each case's open error is treated as a first
        // error.
        rt::installErrorStop();
        chooser.push_back(c.chosen);
        // The fake host throws ProcessEnded when the stop ends the process, which is why the
        // import never returns normally.
        EXPECT_THROW(F_IMPORTAR(), ProcessEnded);
        ASSERT_EQ(host_->boxes.size(), 1u);
        EXPECT_EQ(host_->boxes[0].title, "Program Error");
        const std::string& text = host_->boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.message);
        EXPECT_NE(text.find("Called from F_IMPORTAR("), std::string::npos) << text;
        EXPECT_EQ(host_->events.back(), "exit:0");
        // Emptied so the next case starts with a fresh call stack.
        rt::CallStack::frames().clear();
        // In the SINGLE case ARQ.DBF still exists. It is closed because the stop closes all
        // tables, and reopening it shows it gained no record.
        if (std::filesystem::exists("ARQ.DBF")) {
            EXPECT_FALSE(tb::USED());
            tb::DBUSEAREA(true, rt::Value(), "ARQ");
            EXPECT_EQ(tb::RECCOUNT(), static_cast<long>(c.pathRecords));
        }
    }
}

}  // namespace
}  // namespace velmora::library::testing
