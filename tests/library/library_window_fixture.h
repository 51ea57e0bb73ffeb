// Shared set-up of the library window's tests: the import tests' folder, host, boxes, file
// dialog and table readers (import_fixture.h), the Bmp folder of the repository, the record edit
// window answered by the test, and APOYOX run with the test's body inside its loop.
#pragma once

#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "commands/song_tables.h"
#include "kit/controls/browse_control.h"
#include "kit/facade.h"
#include "kit/kit.h"
#include "kit/windows/record_edit_window.h"
#include "kit/windows/window.h"
#include "library/library_window.h"
#include "tests/library/import_fixture.h"

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR names the repository (for the Bmp folder)"
#endif

namespace velmora::library::testing {

class LibraryWindowTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        rt::resetVariables();  // APOYOX creates the import's variables itself
        std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "Bmp", folder_ / "Bmp");
        kit::setRecordEditAnswerer([this](const kit::RecordEditRequest& r) {
            edits.push_back(r);
            return editAnswer;
        });
        kit::setProcessEnd([this](int code) { exitCodes.push_back(code); });
        kit::setBeep([] {});
    }
    void TearDown() override {
        kit::setRecordEditAnswerer(nullptr);
        kit::setBrowseSourceFactory(nullptr);
        ImportTest::TearDown();
    }

    // The song tables with these names and paths as records 1, 2, ..., the player's OPENBASEX,
    // then the open-library button's CLOSEBASEX: the state in which APOYOX is called.
    void fill(const Paths& names, const Paths& paths) {
        for (auto [table, values] : {std::pair{"SINGLE", &names}, std::pair{"ARQ", &paths}}) {
            tb::DBUSEAREA(true, rt::Value(), table);
            for (const std::string& v : *values) {
                tb::DBAPPEND();
                tb::assignField("NOME", rt::Value(v));
            }
        }
        tb::DBCLOSEALL();
        commands::OPENBASEX();
        commands::CLOSEBASEX();
    }

    // Runs APOYOX with `body` run from inside its loop, once the window is shown; when the body
    // leaves the window open, it is released (without OPENBASEX). True when APOYOX returned.
    bool inWindow(const std::function<void()>& body) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            // The window as the user finds it: active, so that its hot key acts.
            window()->form()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window()->form()));
            try {
                body();
            } catch (const ProcessEnded&) {
                // Not through Qt's loop: the error stop is a failure of the test here.
                ADD_FAILURE() << "the program stopped: "
                              << (host_->boxes.empty() ? "" : host_->boxes.back().text);
            }
            if (kit::ISWINDOWDEFINED(kLibraryWindow)) kit::DOMETHOD(kLibraryWindow, "Release");
        });
        APOYOX();
        EXPECT_TRUE(ran) << "the body did not run inside APOYOX";
        EXPECT_FALSE(kit::ISWINDOWDEFINED(kLibraryWindow));
        return ran;
    }

    static kit::Window* window() { return kit::Kit::instance().window(kLibraryWindow); }
    static kit::BrowseControl* view(const char* name) {
        return static_cast<kit::BrowseControl*>(window()->control(name));
    }
    static QWidget* widget(const char* name) { return window()->control(name)->widget(); }
    static Paths shown(const char* name) {
        Paths out;
        for (const kit::BrowseRow& r : view(name)->rows())
            out.push_back(r.value);
        return out;
    }
    static long selected(const char* name) {
        return static_cast<long>(kit::asInt(kit::GETPROPERTY(kLibraryWindow, name, "Value")));
    }
    static void press(const char* name, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(view(name)->view(), key, m);
    }
    // The alias in each of areas 1 and 2, the current area left as it was.
    static std::pair<std::string, std::string> aliases() {
        const int current = tb::SELECT();
        tb::DBSELECTAREA(rt::Value::integer(1));
        std::string a1 = tb::ALIAS();
        tb::DBSELECTAREA(rt::Value::integer(2));
        std::string a2 = tb::ALIAS();
        tb::DBSELECTAREA(rt::Value::integer(current));
        return {a1, a2};
    }
    // ARQ in area 1 and SINGLE in area 2, without their bags' tags rebuilt (not OPENBASEX).
    static void openAsThePlayer() {
        tb::DBCLOSEALL();
        tb::DBSELECTAREA(rt::Value::integer(1));
        tb::DBUSEAREA(false, rt::Value(), "ARQ");
        tb::DBSELECTAREA(rt::Value::integer(2));
        tb::DBUSEAREA(false, rt::Value(), "SINGLE");
    }
    // Whether record n of the table in `area` is marked deleted.
    static bool deletedIn(int area, long n) {
        tb::DBSELECTAREA(rt::Value::integer(area));
        tb::DBGOTO(n);
        return tb::DELETED();
    }

    std::vector<kit::RecordEditRequest> edits;
    kit::RecordEditAnswer editAnswer;
    std::vector<int> exitCodes;
};

}  // namespace velmora::library::testing
