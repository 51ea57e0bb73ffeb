// What the player's and the playback's tests set up alike on the offscreen platform: one
// QApplication that outlives its last window, a working folder of the test's own (made current,
// with a "bin" folder for the executable's place), the runtime and the table engine as a fresh
// start finds them with the error stop over the test's host, and at the end the kit, its seams
// and the engine's hooks cleared and the folder removed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "kit/controls/media_control.h"
#include "kit/kit.h"
#include "kit/seams.h"
#include "runtime/call_stack.h"
#include "runtime/error_stop.h"
#include "runtime/fields.h"
#include "runtime/host.h"
#include "runtime/settings.h"
#include "runtime/start_settings.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/support/engine_start.h"

namespace velmora::testing {

inline QApplication& programApp() {
    static int argc = 1;
    static char name[] = "program_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        auto* q = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return q;
    }();
    return *a;
}

class ProgramTest : public ::testing::Test {
  protected:
    // The application and the working folder <temp>/<prefix>_<pid>_<suite>_<test>, made current.
    void enterFolder(const std::string& prefix) {
        programApp();
        previous_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        folder_ = std::filesystem::temp_directory_path() /
                  (prefix + "_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
        std::filesystem::current_path(folder_);
    }

    // Settings, variables, start settings, the call chain and the work areas reset; the field
    // source and the index layer installed; the host set and the error stop installed.
    static void startEngine(rt::SystemHost* host) {
        velmora::testing::startEngine(host);
        rt::installErrorStop();
        kit::setUnknownNameReporter([](const std::string& what) { ADD_FAILURE() << what; });
        kit::setCallSiteReporter(rt::noteCallSite);
    }

    void TearDown() override {
        kit::Kit::instance().reset();
        kit::setBoxAnswerer(nullptr);
        kit::setProcessEnd(nullptr);
        kit::setBeep(nullptr);
        kit::setNotifier(nullptr);
        kit::setUnknownNameReporter(nullptr);
        kit::setCallSiteReporter(nullptr);
        kit::setMediaFactory(nullptr);
        velmora::testing::stopEngine();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_, previous_;
};

}  // namespace velmora::testing
