/*
 * Saves into a memory file the visible variables that a name selection takes, and restores them.
 * Both raise the runtime's argument and file errors, retrying the open while the handler answers
 * Retry. Saving creates the target, takes an exclusive non-blocking lock and only then empties the
 * file before writing records and an end marker. Restoring opens the found entry under a shared
 * lock and feeds a record reader through a read callback. Each entry runs inside a LibScope frame,
 * so its errors list it.
 */
#include "player/tables/memvar/memvar.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "paths/os_code.h"
#include "paths/resolve.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/error.h"
#include "player/runtime/text.h"
#include "player/runtime/variables.h"
#include "player/tables/memvar/mem_path.h"
#include "player/tables/memvar/mem_record.h"
#include "player/tables/memvar/name_mask.h"

namespace velmora::tables::memvar {

namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void argumentError(int subCode, const char* operation) {
    rt::ErrorRecord e = rt::makeError("BASE", rt::kGenArgument, subCode);
    e.operation = operation;
    rt::raiseError(e);
}

// Raises the file error; true when the handler asks to try again.
bool fileError(int genCode, int subCode, const std::string& fileName, int osCode) {
    rt::ErrorRecord e = rt::makeError("BASE", genCode, subCode);
    e.fileName = fileName;
    e.osCode = osCode;
    // Any answer other than Retry makes the caller give up.
    e.canRetry = true;
    e.canDefault = true;
    return rt::raiseError(e) == rt::ErrorAnswer::Retry;
}

// Opens for writing, shared with nobody, and empties the file; -1 and *err on failure.
int createExclusive(const std::string& path, int* err) {
    // There is no O_TRUNC here: the file is emptied only once the lock is held, below.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return *err = errno, -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Anything but a plain file is refused and reported as EISDIR.
        return *err = EISDIR, -1;
    }
    // Lock before emptying: a file that another opener holds is left as it is.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        *err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens for reading, shared with readers and writers; only plain files, since reading a device or
// a pipe as settings could block or never end.
int openShared(const std::string& path, int* err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return *err = errno, -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return *err = EACCES, -1;
    }
    // LOCK_NB: a file that a saver holds exclusively fails at once, with EWOULDBLOCK, instead of
    // waiting.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        *err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool storable(const rt::Value& v) {
    return v.isText() || v.isNumber() || v.isDate() || v.isTimestamp() || v.isLogical();
}

}  // namespace

bool FILE(const std::string& name) {
    return existingFile(localPath(name)).has_value();
}

void MVSAVE(const std::vector<rt::Value>& args) {
    rt::LibScope scope("__MVSAVE");
    // Exactly three arguments are required: name text, mask text and include logical. Anything
    // else raises 2008 and touches no file.
    if (args.size() != 3 || !args[0].isText() || !args[1].isText() || !args[2].isLogical())
        return argumentError(2008, "__MVSAVE");
    std::string fileName = memFileName(args[0].text());
    std::string path = localPath(fileName);
    int fd = -1;
    for (;;) {
        int err = 0;
        // The target is worked out again on each try, so a retry sees the file system as it is
        // then.
        std::string target = paths::createTarget(path).value_or(path);
        fd = createExclusive(target, &err);
        if (fd >= 0) break;
        if (!fileError(rt::kGenCreate, 2006, fileName, paths::osCodeOf(err, target))) return;
    }
    Fd file(fd);
    NameSelection selection(args[1].text(), args[2].logical());
    std::string bytes;
    for (const auto& [name, value] : rt::visibleVariables()) {
        // Values that encodeRecord refuses are skipped without notice.
        if (!storable(value) || !selection.takes(name)) continue;
        if (auto record = encodeRecord(name, value)) bytes += *record;
    }
    // The end marker is written even when no variable was taken.
    bytes += kEndByte;
    // Write failures after the file is open are not reported (no caller could act on them).
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        // A failed or zero-length write stops the loop, leaving a shorter file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::fsync(file.get());
}

void MVSAVE(const std::string& file, const std::string& mask, bool include) {
    MVSAVE({rt::Value(file), rt::Value(mask), rt::Value(include)});
}

rt::Value MVRESTORE(const std::vector<rt::Value>& args) {
    rt::LibScope scope("__MVRESTORE");
    // A mask and an include flag are optional; a mask that is not text means none, and include
    // defaults to true.
    if (args.size() < 2 || !args[0].isText() || !args[1].isLogical()) {
        argumentError(2007, "__MVRESTORE");
        return rt::Value();
    }
    std::optional<std::string> mask;
    if (args.size() > 2 && args[2].isText()) mask = args[2].text();
    bool include = args.size() > 3 && args[3].isLogical() ? args[3].logical() : true;
    NameSelection selection(mask, include);

    std::string fileName = memFileName(args[0].text());
    std::string path = localPath(fileName);
    int fd = -1;
    for (;;) {
        // ENOENT is what gets reported when findEntry finds nothing, since open is then never
        // tried.
        int err = ENOENT;
        auto found = paths::findEntry(path);
        if (found) fd = openShared(*found, &err);
        if (fd >= 0) break;
        // Giving up returns false rather than an empty value.
        if (!fileError(rt::kGenOpen, 2005, fileName, paths::osCodeOf(err, found.value_or(path))))
            return rt::Value(false);
    }
    Fd file(fd);
    // Variables are reset only after the file is open, so a failed open leaves them as they were.
    if (!args[1].logical()) rt::resetVariables();

    MemReader reader([&file](char* buf, size_t n) -> size_t {
        for (;;) {
            ssize_t k = ::read(file.get(), buf, n);
            if (k < 0 && errno == EINTR) continue;
            return k < 0 ? 0 : static_cast<size_t>(k);
        }
    });
    rt::Value last;
    for (;;) {
        MemReader::Step step = reader.next();
        if (step == MemReader::Step::End) break;
        if (step == MemReader::Step::Dropped) continue;
        const MemRecord& r = reader.record();
        // `last` is set before the selection is checked, so the result is the last record read,
        // even one the mask skips.
        last = r.value;
        if (!selection.takes(r.name)) continue;
        if (!rt::assignVisible(r.name, r.value)) rt::createLocal(r.name, r.value);
    }
    return last;
}

rt::Value MVRESTORE(const std::string& file, bool additive) {
    return MVRESTORE({rt::Value(file), rt::Value(additive)});
}

}  // namespace velmora::tables::memvar
