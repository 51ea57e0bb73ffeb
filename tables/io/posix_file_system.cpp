#include "tables/io/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "paths/file_names.h"
#include "paths/os_code.h"
#include "paths/resolve.h"

namespace velmora::tables::io {

namespace {

// The files this process holds open, by device and inode: exclusive holders and shared ones.
class OpenRegistry {
  public:
    using Key = std::pair<dev_t, ino_t>;

    bool acquire(Key k, bool exclusive) {
        std::lock_guard<std::mutex> g(mu_);
        auto it = held_.find(k);
        if (it != held_.end() && (exclusive || it->second.exclusive)) return false;
        Entry& e = held_[k];
        e.exclusive = exclusive;
        ++e.holders;
        return true;
    }

    void release(Key k) {
        std::lock_guard<std::mutex> g(mu_);
        auto it = held_.find(k);
        if (it != held_.end() && --it->second.holders <= 0) held_.erase(it);
    }

  private:
    struct Entry {
        bool exclusive = false;
        int holders = 0;
    };
    std::mutex mu_;
    std::map<Key, Entry> held_;
};

OpenRegistry& registry() {
    static OpenRegistry r;
    return r;
}

class PosixFile final : public File {
  public:
    PosixFile(int fd, std::string path, OpenRegistry::Key key)
        : fd_(fd), path_(std::move(path)), key_(key) {}
    ~PosixFile() override {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        registry().release(key_);
    }

    size_t read(uint64_t offset, void* buf, size_t n) override {
        return repeat(n, [&](size_t done) {
            return ::pread(fd_, static_cast<char*>(buf) + done, n - done,
                           static_cast<off_t>(offset + done));
        });
    }

    size_t write(uint64_t offset, const void* buf, size_t n) override {
        return repeat(n, [&](size_t done) {
            return ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done,
                            static_cast<off_t>(offset + done));
        });
    }

    uint64_t size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return 0;
        return static_cast<uint64_t>(st.st_size);
    }

    bool truncate(uint64_t length) override {
        if (::ftruncate(fd_, static_cast<off_t>(length)) == 0) return true;
        lastOsCode_ = errno;
        return false;
    }

    bool sync() override {
        if (::fsync(fd_) == 0) return true;
        lastOsCode_ = errno;
        return false;
    }

    const std::string& path() const override { return path_; }
    int lastOsCode() const override { return lastOsCode_; }

  private:
    // Runs a positioned read or write (step: the bytes done so far -> what the call returned)
    // until n bytes are done, the end of the file or an error other than an interruption; the
    // bytes done, with the error's code kept for lastOsCode().
    template <typename Step>
    size_t repeat(size_t n, Step step) {
        size_t done = 0;
        lastOsCode_ = 0;
        while (done < n) {
            ssize_t r = step(done);
            if (r < 0) {
                if (errno == EINTR) continue;
                lastOsCode_ = errno;
                break;
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return done;
    }

    int fd_;
    std::string path_;
    OpenRegistry::Key key_;
    int lastOsCode_ = 0;
};

// Opens the file that is to be created or emptied, never through a symbolic link at its name: a
// link there, dangling or not, is refused (ELOOP) and what it points to is left alone. An existing
// plain file is opened as it is (emptied once locked); a missing one is made new, with O_EXCL, so
// an entry that appears at the name in between is refused rather than followed.
int openForCreating(const std::string& target) {
    const int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return ::open(target.c_str(), flags);
    if (errno != ENOENT) return -1;
    return ::open(target.c_str(), flags | O_CREAT | O_EXCL, 0666);
}

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::string& path, OpenMode mode, int* osCode) {
    int dummy = 0;
    if (!osCode) osCode = &dummy;
    *osCode = 0;
    // A folder of the name is opened too, and refused below as a file that may not be opened.
    const bool create = mode == OpenMode::CreateExclusive;
    std::optional<std::string> target = create ? paths::createTarget(path) : paths::findEntry(path);
    if (!target) {
        *osCode = create ? 3 : paths::osCodeOf(ENOENT, path);
        return nullptr;
    }
    // Not blocking: opening a pipe for reading would wait for a writer.
    int fd = create
                 ? openForCreating(*target)
                 : ::open(target->c_str(), O_CLOEXEC | O_NONBLOCK |
                                               (mode == OpenMode::ReadShared ? O_RDONLY : O_RDWR));
    if (fd < 0) {
        *osCode = paths::osCodeOf(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *osCode = paths::osCodeOf(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *osCode = 32;
        ::close(fd);
        return nullptr;
    }
    bool exclusive = mode != OpenMode::ReadShared;
    OpenRegistry::Key key{st.st_dev, st.st_ino};
    if (!registry().acquire(key, exclusive)) {
        *osCode = 32;
        ::close(fd);
        return nullptr;
    }
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        *osCode = 32;
        ::close(fd);
        registry().release(key);
        return nullptr;
    }
    // Emptied only once the lock is held, so a file another opener holds is never cut.
    if (mode == OpenMode::CreateExclusive && ::ftruncate(fd, 0) != 0) {
        *osCode = paths::osCodeOf(errno);
        ::flock(fd, LOCK_UN);
        ::close(fd);
        registry().release(key);
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd, *target, key);
}

bool PosixFileSystem::remove(const std::string& path) {
    std::optional<std::string> resolved = paths::resolve(path, paths::Want::File);
    if (!resolved) return false;
    // A symbolic link at the name is removed itself; what it points to is never opened.
    struct stat link;
    if (::lstat(resolved->c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return ::unlink(resolved->c_str()) == 0;
    // A file another opener holds stays where it is: one this process holds, or one whose lock
    // another process holds. The lock is kept until the name is gone, so nobody opens it between.
    int fd = ::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool removed = false;
    if (::fstat(fd, &st) == 0) {
        OpenRegistry::Key key{st.st_dev, st.st_ino};
        if (registry().acquire(key, true)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                removed = ::unlink(resolved->c_str()) == 0;
                ::flock(fd, LOCK_UN);
            }
            registry().release(key);
        }
    }
    ::close(fd);
    return removed;
}

std::unique_ptr<File> PosixFileSystem::createTemporary(const std::string& folder, int* osCode) {
    int dummy = 0;
    if (!osCode) osCode = &dummy;
    *osCode = 0;
    std::string name = (folder.empty() ? std::string(".") : folder) + "/velmora-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *osCode = paths::osCodeOf(errno);
        return nullptr;
    }
    ::unlink(name.c_str());
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *osCode = paths::osCodeOf(errno);
        ::close(fd);
        return nullptr;
    }
    // A fresh inode that nobody else can name: the registry entry only pairs with the release.
    OpenRegistry::Key key{st.st_dev, st.st_ino};
    registry().acquire(key, true);
    return std::make_unique<PosixFile>(fd, name, key);
}

std::optional<std::string> PosixFileSystem::resolve(const std::string& path) {
    return paths::resolve(path, paths::Want::File);
}

namespace {
FileSystem*& installed() {
    static FileSystem* fs = nullptr;
    return fs;
}
}  // namespace

FileSystem& fileSystem() {
    static PosixFileSystem real;
    FileSystem* fs = installed();
    return fs ? *fs : real;
}

FileSystem* setFileSystem(FileSystem* fs) {
    FileSystem* before = installed();
    installed() = fs;
    return before;
}

}  // namespace velmora::tables::io
