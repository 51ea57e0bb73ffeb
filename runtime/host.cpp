#include "runtime/host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "paths/resolve.h"

namespace velmora::rt {

namespace {

struct Hooks {
    BoxHook box;
    std::function<void()> stopTimers;
    std::function<void()> closeTables;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}

Host*& installed() {
    static Host* h = nullptr;
    return h;
}

class FdLogFile : public LogFile {
  public:
    explicit FdLogFile(int fd) : fd_(fd) {}
    ~FdLogFile() override { ::close(fd_); }
    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

  private:
    int fd_;
};

}  // namespace

void SystemHost::showStopBox(const std::string& title, const std::string& text) {
    if (hooks().box) return hooks().box(title, text);
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

void SystemHost::stopTimersAndHotKeys() {
    if (hooks().stopTimers) hooks().stopTimers();
}

void SystemHost::closeAllTables() {
    if (hooks().closeTables) hooks().closeTables();
}

void SystemHost::endProcess(int code) {
    std::fflush(nullptr);
    // No static destructors: the tables are closed already, or (after a fault) must not be.
    std::_Exit(code);
}

LocalTime SystemHost::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string SystemHost::executablePath() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::optional<std::string> SystemHost::findFile(const std::string& path) {
    return paths::findEntry(path);
}

// The logs are never written through a symbolic link at their name: a new log is made with
// O_EXCL and an existing one opened with O_NOFOLLOW, so a link there (dangling or not) is refused
// and what it points to is left alone.
std::unique_ptr<LogFile> SystemHost::createFile(const std::string& path) {
    int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<FdLogFile>(fd);
}

std::unique_ptr<LogFile> SystemHost::openForAppend(const std::string& path) {
    // Not blocking, and only a plain file: a pipe of the log's name would hold the stop.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // A log that another program holds locked counts as one that cannot be opened.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FdLogFile>(fd);
}

Host& host() {
    static SystemHost system;
    return installed() ? *installed() : system;
}

Host* setHost(Host* h) {
    Host* before = installed();
    installed() = h;
    return before;
}

BoxHook setStopBoxHook(BoxHook hook) {
    BoxHook before = std::move(hooks().box);
    hooks().box = std::move(hook);
    return before;
}

std::function<void()> setStopTimersHook(std::function<void()> hook) {
    auto before = std::move(hooks().stopTimers);
    hooks().stopTimers = std::move(hook);
    return before;
}

std::function<void()> setCloseAllTablesHook(std::function<void()> hook) {
    auto before = std::move(hooks().closeTables);
    hooks().closeTables = std::move(hook);
    return before;
}

}  // namespace velmora::rt
