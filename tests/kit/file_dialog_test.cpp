// The file-open dialog: what becomes of the chooser's answer, the request the dialog is
// shown with, the real dialog driven on the offscreen platform, and the documents folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kit/facade.h"
#include "kit/windows/window.h"
#include "kit_fixture.h"
#include "tests/support/scratch_folder.h"

namespace velmora::kit {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// n names "/m/song<k>.mp3", k from 1.
Paths numbered(size_t n, const std::string& folder = "/m") {
    // Names are built by plain concatenation, so a folder given with a doubled slash keeps it in
    // every name; n of zero gives an empty list.
    Paths out;
    for (size_t k = 1; k <= n; ++k)
        out.push_back(folder + "/song" + std::to_string(k) + ".mp3");
    return out;
}

// A name that begins with two slashes comes back unchanged, as the root and network cases show. In
// every other name each run of slashes shrinks to one. The count and order of names never change,
// and an empty answer (cancel) stays empty.
TEST(ChosenPaths, DoubledSlashes) {
    struct Case {
        const char* what;
        Paths reported, expected;
    } cases[] = {
        {"cancel", {}, {}},
        {"one file", {"/home/u/Music/a b.mp3"}, {"/home/u/Music/a b.mp3"}},
        {"several, in the chooser's order",
         {"/m/c.mp3", "/m/a.mp3", "/m/b.mp3"},
         {"/m/c.mp3", "/m/a.mp3", "/m/b.mp3"}},
        {"a doubled slash inside", {"/m//a.mp3", "/x//y//b.mp3"}, {"/m/a.mp3", "/x/y/b.mp3"}},
        {"a run of slashes", {"/m///a.mp3"}, {"/m/a.mp3"}},
        {"root folder", {"//a.mp3"}, {"//a.mp3"}},
        {"network path kept as given", {"//server/share//a.mp3"}, {"//server/share//a.mp3"}},
        {"network and local side by side",
         {"//srv//a.mp3", "/srv//b.mp3"},
         {"//srv//a.mp3", "/srv/b.mp3"}},
        {"a relative name", {"a.mp3"}, {"a.mp3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finishChosenPaths(c.reported), c.expected) << c.what;
}

TEST(ChosenPaths, EveryChosenFileComesBackHoweverManyAndHoweverLong) {
    // Far more files than a fixed answer buffer could name, some with very long names.
    Paths many = numbered(500, "/music//long");
    // Each of the 200 long names is 13 characters of folder, the number, 250 n's and ".mp3", so at
    // least 268 characters. Together they pass 53000.
    const std::string longName(250, 'n');
    for (int k = 0; k < 200; ++k)
        many.push_back("/music//long/" + std::to_string(k) + longName + ".mp3");
    size_t chars = 0;
    for (const std::string& p : many)
        chars += p.size();
    // Guards the test's own premise: if the names got shorter, the answer would no longer be long
    // enough to matter.
    ASSERT_GT(chars, 32768u);
    const Paths got = finishChosenPaths(many);
    ASSERT_EQ(got.size(), many.size());
    for (size_t k = 0; k < many.size(); ++k)
        EXPECT_EQ(got[k], "/music/long" + many[k].substr(std::string("/music//long").size()));
}

// Each test gets a scratch folder whose songs subfolder holds four files matching *.mp3 regardless
// of case and one notes.txt that must not be offered.
class FileDialogTest : public testing::KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        // Saved before any test moves the current folder, so TearDown can put it back for the
        // tests that follow.
        cwd_ = fs::current_path();
        dir_ = scratch_.path();
        fs::create_directories(dir_ / "songs");
        for (const char* n : {"a.mp3", "b.mp3", "c.mp3", "LOUD.MP3", "notes.txt"})
            std::ofstream(dir_ / "songs" / n) << "x";
    }
    void TearDown() override {
        // The answerer lambdas capture test locals by reference, so the answerer is cleared and no
        // later GETFILE calls into a finished test.
        setFileDialogAnswerer(nullptr);
        fs::current_path(cwd_);
        KitTest::TearDown();
    }
    // Shows the window and makes it the active one; the request's owner, checked in the first test
    // below, is then this window's handle.
    void defineMain() {
        WindowSpec ws;
        ws.name = "Form_1X";
        DEFINEWINDOW(ws);
        ENDWINDOW();
        Kit::instance().window("Form_1X")->show();
        QApplication::setActiveWindow(Kit::instance().window("Form_1X")->form());
    }
    std::string songs() const { return (dir_ / "songs").string(); }

    velmora::testing::ScratchFolder scratch_{"velmora_dialog"};
    fs::path cwd_, dir_;
};

// The answerer records each request and returns 70 names under "/m//x". They come back with the
// doubled slash removed, e.g. "/m//x/song1.mp3" becomes "/m/x/song1.mp3".
TEST_F(FileDialogTest, TheRequestAndEveryPathOfTheAnswer) {
    defineMain();
    std::vector<FileDialogRequest> seen;
    setFileDialogAnswerer([&](const FileDialogRequest& r) {
        seen.push_back(r);
        return numbered(70, "/m//x");
    });
    const std::vector<FileFilter> filters{{"Files", "*.mp3"}, {"mp3 Files", "*.mp3"}};
    // The fourth and fifth arguments reach the request as multiSelect and keepCurrentFolder, as
    // the checks below show.
    Paths got = GETFILE(filters, "Open File(s)", "/home/u/Documents", true, true);
    ASSERT_EQ(got.size(), 70u);
    EXPECT_EQ(got.front(), "/m/x/song1.mp3");
    EXPECT_EQ(got.back(), "/m/x/song70.mp3");
    ASSERT_EQ(seen.size(), 1u);
    const FileDialogRequest& r = seen[0];
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[1].name, "mp3 Files");
    EXPECT_EQ(r.title, "Open File(s)");
    EXPECT_EQ(r.startFolder, "/home/u/Documents");
    EXPECT_TRUE(r.multiSelect);
    EXPECT_TRUE(r.keepCurrentFolder);
    EXPECT_EQ(r.owner, GETFORMHANDLE("Form_1X"));
}

TEST_F(FileDialogTest, TheCurrentFolderStaysUnlessTheCallerAsksForTheFilesFolder) {
    fs::current_path(dir_);
    // A chooser that moves the current folder, as some desktops' dialogs do.
    setFileDialogAnswerer([&](const FileDialogRequest&) {
        QDir::setCurrent(QString::fromStdString(songs()));
        return Paths{songs() + "/a.mp3"};
    });
    // With keepCurrentFolder true, the chooser's move is undone and dir_ is current again.
    GETFILE({}, "t", songs(), false, true);
    EXPECT_EQ(fs::current_path(), dir_);
    // With false, the current folder afterwards is songs, which is both where the chooser moved it
    // and the chosen file's folder.
    GETFILE({}, "t", songs(), false, false);
    EXPECT_EQ(fs::current_path(), dir_ / "songs");
}

// What the user types into the dialog's name box.
void typeNames(QFileDialog& d, const char* text) {
    // ASSERT_NE inside this void helper returns only from the helper, not from the calling test.
    auto* box = d.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(box, nullptr);
    box->setText(text);
}

// The real dialog on the offscreen platform, answered by `act` once it shows. Returns what
// GETFILE gave; `dialogSeen` tells whether the dialog was there at all.
class RealDialogTest : public FileDialogTest {
  protected:
    // GETFILE shows the dialog modally and returns only once it closes, so the answer is scheduled
    // beforehand. poll is queued first and retries every 10 ms until the active modal widget is a
    // file dialog, then hands that dialog to act.
    Paths run(const std::function<void(QFileDialog&)>& act, bool multi = true) {
        dialogSeen = false;
        std::function<void()> poll = [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(10, poll);
                return;
            }
            dialogSeen = true;
            act(*d);
        };
        QTimer::singleShot(0, poll);
        // A dialog that the test failed to close is cancelled rather than waited for.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog was still open";
                d->reject();
            }
        });
        watchdog.start(10000);
        // Both filters offer *.mp3; the fifth argument, true, asks that the current folder be
        // kept.
        return GETFILE({{"Files", "*.mp3"}, {"mp3 Files", "*.mp3"}}, "Open File(s)", songs(), multi,
                       true);
    }
    bool dialogSeen = false;
};

TEST_F(RealDialogTest, ShowsTheFileTypesInTheStartFolderAndGivesFullPaths) {
    // Makes dir_ current so the last check can show the dialog left it unchanged.
    fs::current_path(dir_);
    std::string title, folder;
    QStringList types, offered;
    QString preselected;
    bool existingFiles = false, modal = false;
    Paths got = run([&](QFileDialog& d) {
        title = d.windowTitle().toStdString();
        folder = d.directory().absolutePath().toStdString();
        types = d.nameFilters();
        preselected = d.selectedNameFilter();
        existingFiles = d.fileMode() == QFileDialog::ExistingFiles;
        modal = d.isModal();
        // The files the dialog offers, once its folder has been read.
        if (auto* model = d.findChild<QFileSystemModel*>()) {
            const QModelIndex root = model->index(d.directory().absolutePath());
            // The model reads the folder in the background; qWaitFor keeps processing events for
            // up to 5000 ms until the four mp3 files are listed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 4; }, 5000))
                << "the dialog did not read its folder";
            for (int row = 0; row < model->rowCount(root); ++row)
                offered << model->index(row, 0, root).data().toString();
            offered.sort();
        }
        // Quoted names separated by a space choose several files. They are typed b then a, and the
        // answer keeps that order.
        typeNames(d, "\"b.mp3\" \"a.mp3\"");
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(title, "Open File(s)");
    // The folder is expected in canonical form rather than as songs() spells it.
    EXPECT_EQ(folder, fs::canonical(songs()).string());
    EXPECT_EQ(types, (QStringList{"Files (*.mp3)", "mp3 Files (*.mp3)"}));
    EXPECT_EQ(preselected, "Files (*.mp3)");
    // The pattern matches without regard to case; other files are not offered.
    EXPECT_EQ(offered, (QStringList{"LOUD.MP3", "a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_TRUE(existingFiles);
    EXPECT_TRUE(modal);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(fs::path(got[0]).filename(), "b.mp3");
    EXPECT_EQ(fs::path(got[1]).filename(), "a.mp3");
    EXPECT_TRUE(fs::path(got[0]).is_absolute());
    EXPECT_TRUE(fs::exists(got[0]));
    EXPECT_EQ(fs::current_path(), dir_);
}

// Far more files, and a longer answer, than a fixed answer buffer of the chooser would take.
TEST_F(RealDialogTest, EveryFileChosenComesBackInTheOrderTyped) {
    // Each name is the number, 230 n's and ".mp3". Quoted and followed by a space, each typed
    // entry takes at least 238 characters, so the 150 entries pass 35000.
    const std::string tail(230, 'n');
    QString typed;
    Paths expected;
    const std::string folder = fs::canonical(songs()).string();
    // Created and typed from 150 down to 1, so the expected order is the typed one rather than a
    // sorted one.
    for (int k = 150; k >= 1; --k) {
        const std::string name = std::to_string(k) + tail + ".mp3";
        std::ofstream(dir_ / "songs" / name) << "x";
        typed += "\"" + QString::fromStdString(name) + "\" ";
        expected.push_back(folder + "/" + name);
    }
    ASSERT_GT(typed.size(), 32768);
    Paths got = run([&](QFileDialog& d) {
        d.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(got, expected);

    // Every file of the folder chosen in its list.
    got = run([&](QFileDialog& d) {
        auto* list = d.findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        // Once the folder is read, the list holds 154 rows: the 150 new files plus the four older
        // mp3 files. notes.txt is filtered out.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->model()->rowCount(list->rootIndex()) >= 154; }, 5000));
        list->selectAll();
        static_cast<QDialog&>(d).accept();
    });
    for (const char* other : {"LOUD.MP3", "a.mp3", "b.mp3", "c.mp3"})  // the folder's others
        expected.push_back(folder + "/" + other);
    // Files chosen from the list come in the list's order, so both sides are sorted before
    // comparing.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST_F(RealDialogTest, CancelGivesNothing) {
    Paths got = run([](QFileDialog& d) { d.reject(); });
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(got.empty());
}

TEST_F(RealDialogTest, AMissingFileIsNotAccepted) {
    bool stillOpen = false;
    Paths got = run([&](QFileDialog& d) {
        typeNames(d, "missing.mp3");
        // The dialog says so in a box of its own; close it when it comes.
        std::function<void()> closeBox = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
            else
                QTimer::singleShot(10, closeBox);
        };
        // Queued before accept, so it is already waiting when the box shows; it polls every 10 ms
        // until the active modal widget is a message box.
        QTimer::singleShot(0, closeBox);
        static_cast<QDialog&>(d).accept();
        stillOpen = d.isVisible();
        // The dialog stayed open, so it is rejected here to let GETFILE return.
        d.reject();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(got.empty());
}

TEST_F(RealDialogTest, OneFileWhenSeveralAreNotAllowed) {
    // With multi false the dialog takes a single existing file. The upper-case name is accepted
    // and comes back joined to the canonical folder.
    Paths got = run(
        [](QFileDialog& d) {
            EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
            typeNames(d, "LOUD.MP3");
            static_cast<QDialog&>(d).accept();
        },
        false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], fs::canonical(songs()).string() + "/LOUD.MP3");
}

class SpecialFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each variable's value is saved, or nullopt when unset, in the same order as names[] in
        // TearDown. That order is what lets each one be restored or unset again.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* now = getenv(v);
            saved_.push_back(now ? std::optional<std::string>(now) : std::nullopt);
        }
        home_ = scratch_.path();
        // HOME and the config folder point into the scratch folder, so the documents lookup reads
        // only files this test creates.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
        for (size_t k = 0; k < 2; ++k) {
            if (saved_[k])
                setenv(names[k], saved_[k]->c_str(), 1);
            else
                unsetenv(names[k]);
        }
    }
    std::vector<std::optional<std::string>> saved_;
    velmora::testing::ScratchFolder scratch_{"velmora_home"};
    fs::path home_;
};

TEST_F(SpecialFolderTest, DocumentsFolderOrTheHomeFolderWhenThereIsNone) {
    // With no Documents folder yet, the home folder itself is returned.
    EXPECT_EQ(C_GETSPECIALFOLDER(kPersonalFolder), home_.string());
    fs::create_directories(home_ / "Documents");
    EXPECT_EQ(C_GETSPECIALFOLDER(5), (home_ / "Documents").string());
    // The desktop's own choice of documents folder.
    fs::create_directories(home_ / ".config");
    fs::create_directories(home_ / "Dokumente");
    // The user-dirs file names $HOME/Dokumente. With HOME set in SetUp this is the scratch
    // Dokumente folder, and it wins over Documents.
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(C_GETSPECIALFOLDER(5), (home_ / "Dokumente").string());
    // Folder 0 gives an empty string.
    EXPECT_EQ(C_GETSPECIALFOLDER(0), "");
}

}  // namespace
}  // namespace velmora::kit
