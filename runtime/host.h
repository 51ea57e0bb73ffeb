// What the runtime needs from the process around it: message boxes, the timers and hot keys of
// the program's windows, closing all tables, the clock, the executable's path, the log files and
// the end of the process.
//
// The system host works without a window kit: its box writes to standard error, and stopping the
// timers and closing the tables do whatever the layers above registered (the window kit its box
// and timers, the table engine its close-all). Tests install a host of their own that records
// the calls and ends the process by throwing, so that a test never exits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::rt {

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// A text file opened for writing at its end.
class LogFile {
  public:
    virtual ~LogFile() = default;
    virtual bool write(std::string_view bytes) = 0;
};

class Host {
  public:
    virtual ~Host() = default;
    // A box with title, text, the stop icon and one OK button, above other windows, owned by the
    // active window when there is one. Returns when the user has closed it.
    virtual void showStopBox(const std::string& title, const std::string& text) = 0;
    // Unregisters every hot key and stops every timer that the program's windows hold.
    virtual void stopTimersAndHotKeys() = 0;
    // Closes all tables: pending records and index keys are written, the files closed.
    virtual void closeAllTables() = 0;
    // Ends the process with the exit code. Never returns (a test's host throws).
    [[noreturn]] virtual void endProcess(int code) = 0;
    virtual LocalTime now() = 0;
    // The real path of the program's executable file (links resolved).
    virtual std::string executablePath() = 0;
    // The existing entry that path names, a plain file first (paths::findEntry).
    virtual std::optional<std::string> findFile(const std::string& path) = 0;
    // A new file; null when it cannot be created (it exists, or the folder cannot be written).
    virtual std::unique_ptr<LogFile> createFile(const std::string& path) = 0;
    // An existing file opened for reading and writing, written at its end; null when it cannot be
    // opened for writing (read-only, or held by another program).
    virtual std::unique_ptr<LogFile> openForAppend(const std::string& path) = 0;
};

// The host of a real process. Its box, timers and table closing call the registered hooks.
class SystemHost : public Host {
  public:
    void showStopBox(const std::string& title, const std::string& text) override;
    void stopTimersAndHotKeys() override;
    void closeAllTables() override;
    [[noreturn]] void endProcess(int code) override;
    LocalTime now() override;
    std::string executablePath() override;
    std::optional<std::string> findFile(const std::string& path) override;
    std::unique_ptr<LogFile> createFile(const std::string& path) override;
    std::unique_ptr<LogFile> openForAppend(const std::string& path) override;
};

// The installed host (the system host unless a test installed another).
Host& host();
// Installs h (null: the system host again) and returns the one before (null for the system host).
Host* setHost(Host* h);

// Hooks of the system host, registered by the layers above. Each returns the hook before.
using BoxHook = std::function<void(const std::string& title, const std::string& text)>;
BoxHook setStopBoxHook(BoxHook hook);  // the window kit's message box
std::function<void()> setStopTimersHook(std::function<void()> hook);      // the window kit
std::function<void()> setCloseAllTablesHook(std::function<void()> hook);  // the table engine

}  // namespace velmora::rt
