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

#include "player/runtime/host.h"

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

// A fresh, empty folder under the system's temporary folder, removed at the end of the scope.
class TempFolder {
  public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmora::rt::testing
