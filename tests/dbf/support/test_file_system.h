// A file system for tests: passes everything to another file system (the real one by default)
// and fails chosen operations on the way.
//
// Writes are counted across every file it opened, from 1 at the last failWrite() call.
// `failWrite(n, how)` makes the n-th write fail: Fail writes nothing, Short writes half of the
// bytes (at least one fewer than asked) and reports that. Each write after the failing one also
// fails while `sticky` is set, else it passes. `fillDisk(n)` is a disk that fills up at the n-th
// write: from then on a write keeps only the bytes inside the file's size (room the file already
// has) and reports the rest as not written, as a full disk does. A failed write sets errno and
// the file's code to ENOSPC. Opens can be refused with a chosen code, syncs can fail (of every
// file or of one).
#pragma once

#include <cstdint>
#include <string>

#include "tables/io/file.h"

namespace velmora::tables::io {

class TestFileSystem final : public FileSystem {
  public:
    enum class WriteFault { Fail, Short };

    explicit TestFileSystem(FileSystem* base = nullptr);

    // REQUIRES: n >= 1. 0 turns the fault off.
    void failWrite(uint64_t n, WriteFault how = WriteFault::Fail, bool sticky = false);
    // REQUIRES: n >= 1. 0 turns it off.
    void fillDisk(uint64_t n);
    void refuseOpen(const std::string& leafName, int osCode);  // "" turns it off
    // Syncs fail: of every file, or of the files whose leaf name is `leafName` only.
    void failSync(bool on, const std::string& leafName = "") {
        failSync_ = on;
        failSyncLeaf_ = leafName;
    }

    uint64_t writes() const { return writes_; }
    uint64_t syncs() const { return syncs_; }
    bool faultHit() const { return hit_; }

    std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* osCode) override;
    bool remove(const std::string& path) override;
    std::unique_ptr<File> createTemporary(const std::string& folder, int* osCode) override;
    std::optional<std::string> resolve(const std::string& path) override;

    // Used by the files it opens.
    size_t writeThrough(File& f, uint64_t offset, const void* buf, size_t n);
    bool syncThrough(File& f);

  private:
    FileSystem* base_;
    uint64_t writes_ = 0;
    uint64_t syncs_ = 0;
    uint64_t failAt_ = 0;
    WriteFault how_ = WriteFault::Fail;
    bool sticky_ = false;
    uint64_t fullAt_ = 0;
    bool hit_ = false;
    bool failSync_ = false;
    std::string failSyncLeaf_;
    std::string refusedLeaf_;
    int refusedCode_ = 0;
};

// Installs a file system for the lifetime of the scope.
class ScopedFileSystem {
  public:
    explicit ScopedFileSystem(FileSystem* fs) : before_(setFileSystem(fs)) {}
    ~ScopedFileSystem() { setFileSystem(before_); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

  private:
    FileSystem* before_;
};

}  // namespace velmora::tables::io
