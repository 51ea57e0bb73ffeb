// A host for tests: real files in a folder of the test's own, a fixed clock, and a record of every
// box, timer stop, table close and process end. Ending the process throws ProcessEnded, so the
// test goes on after the error stop.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "tests/support/scratch_folder.h"

namespace velmora::rt::testing {

struct ProcessEnded {
    int code;
};

class FakeHost : public SystemHost {
  public:
    struct Box {
        std::string title, text;
    };

    explicit FakeHost(std::filesystem::path exeFolder) : folder(std::move(exeFolder)) {}

    void showStopBox(const std::string& title, const std::string& text) override {
        events.push_back("box:" + title);
        boxes.push_back({title, text});
    }
    void stopTimersAndHotKeys() override { events.push_back("timers"); }
    void closeAllTables() override {
        events.push_back("close");
        if (onCloseAllTables) onCloseAllTables();
    }
    [[noreturn]] void endProcess(int code) override {
        events.push_back("exit:" + std::to_string(code));
        throw ProcessEnded{code};
    }
    LocalTime now() override { return clock; }
    std::string executablePath() override { return (folder / "velmora").string(); }
    std::unique_ptr<LogFile> createFile(const std::string& path) override {
        return refuseCreate ? nullptr : SystemHost::createFile(path);
    }
    std::unique_ptr<LogFile> openForAppend(const std::string& path) override {
        return refuseAppend ? nullptr : SystemHost::openForAppend(path);
    }

    std::filesystem::path folder;
    LocalTime clock{2010, 3, 5, 14, 3, 9};
    bool refuseCreate = false;  // the folder cannot be written
    bool refuseAppend = false;  // the log is read-only or held by another program
    std::function<void()> onCloseAllTables;
    std::vector<std::string> events;
    std::vector<Box> boxes;
};

using velmora::testing::readBytes;
using velmora::testing::ScratchFolder;
using velmora::testing::writeBytes;

}  // namespace velmora::rt::testing
