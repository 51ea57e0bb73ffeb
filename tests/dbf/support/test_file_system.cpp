/*
 * Wraps every file the base file system opens or creates in a TestFile that sends its writes and
 * syncs back through its owner, so one write counter and one sync counter span all files.
 * writeThrough applies the full-disk rule before the chosen write fault, and syncThrough applies
 * the sync failure. An open of a refused leaf name never reaches the base. Reads, sizes,
 * truncation, removal and resolving pass straight through.
 */
#include "tests/dbf/support/test_file_system.h"

#include <algorithm>
#include <cerrno>

#include "paths/file_names.h"
#include "paths/letter_case.h"
#include "tables/io/posix_file_system.h"

namespace velmora::tables::io {

namespace {

PosixFileSystem& realFileSystem() {
    // One real file system is built on first use and shared by every TestFileSystem that has no
    // base.
    static PosixFileSystem fs;
    return fs;
}

class TestFile final : public File {
  public:
    TestFile(TestFileSystem& owner, std::unique_ptr<File> inner)
        : owner_(owner), inner_(std::move(inner)) {}

    size_t read(uint64_t offset, void* buf, size_t n) override {
        return inner_->read(offset, buf, n);
    }
    size_t write(uint64_t offset, const void* buf, size_t n) override {
        size_t w = owner_.writeThrough(*inner_, offset, buf, n);
        // A short count sets ENOSPC as this file's code, and a full write clears it. The same
        // field holds the sync result, so lastOsCode reflects the latest write or sync.
        injected_ = w < n ? ENOSPC : 0;
        if (w < n) errno = ENOSPC;
        return w;
    }
    uint64_t size() override { return inner_->size(); }
    bool truncate(uint64_t length) override { return inner_->truncate(length); }
    bool sync() override {
        bool ok = owner_.syncThrough(*inner_);
        injected_ = ok ? 0 : EIO;
        return ok;
    }
    const std::string& path() const override { return inner_->path(); }
    // An injected code takes precedence; with none, the inner file's own code shows.
    int lastOsCode() const override { return injected_ ? injected_ : inner_->lastOsCode(); }

  private:
    TestFileSystem& owner_;
    std::unique_ptr<File> inner_;
    int injected_ = 0;
};

}  // namespace

TestFileSystem::TestFileSystem(FileSystem* base) : base_(base ? base : &realFileSystem()) {}

// Restarts the write count, so n counts from the next write. fullAt_ is left as it was.
void TestFileSystem::failWrite(uint64_t n, WriteFault how, bool sticky) {
    failAt_ = n;
    how_ = how;
    sticky_ = sticky;
    hit_ = false;
    writes_ = 0;
}

void TestFileSystem::refuseOpen(const std::string& leafName, int osCode) {
    refusedLeaf_ = leafName;
    refusedCode_ = osCode;
}

std::unique_ptr<File> TestFileSystem::open(const std::string& path, OpenMode mode, int* osCode) {
    // The leaf name is compared without letter case, so refusing T.DBF also refuses t.dbf in any
    // folder.
    if (!refusedLeaf_.empty() && paths::equalsNoCase(paths::nameOf(path), refusedLeaf_)) {
        if (osCode) *osCode = refusedCode_;
        return nullptr;
    }
    std::unique_ptr<File> inner = base_->open(path, mode, osCode);
    if (!inner) return nullptr;
    return std::make_unique<TestFile>(*this, std::move(inner));
}

std::unique_ptr<File> TestFileSystem::createTemporary(const std::string& folder, int* osCode) {
    std::unique_ptr<File> inner = base_->createTemporary(folder, osCode);
    if (!inner) return nullptr;
    return std::make_unique<TestFile>(*this, std::move(inner));
}

bool TestFileSystem::remove(const std::string& path) {
    return base_->remove(path);
}

std::optional<std::string> TestFileSystem::resolve(const std::string& path) {
    return base_->resolve(path);
}

void TestFileSystem::fillDisk(uint64_t n) {
    writes_ = 0;
    fullAt_ = n;
    hit_ = false;
}

size_t TestFileSystem::writeThrough(File& f, uint64_t offset, const void* buf, size_t n) {
    ++writes_;
    // Once the disk is full, a write wholly inside the current size passes. Otherwise only the
    // inside part is written: with size 100, offset 90 and n 20, 10 bytes land and 10 are reported
    // missing.
    if (fullAt_ != 0 && writes_ >= fullAt_) {
        const uint64_t size = f.size();
        const size_t inside =
            offset >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(n, size - offset));
        if (inside == n) return f.write(offset, buf, n);
        hit_ = true;
        return inside ? f.write(offset, buf, inside) : 0;
    }
    // With failAt_ 3, only write 3 fails; when sticky, writes 3, 4, 5 and on all fail. The
    // full-disk rule above takes precedence over this.
    bool fail = failAt_ != 0 && (writes_ == failAt_ || (sticky_ && writes_ > failAt_));
    if (!fail) return f.write(offset, buf, n);
    hit_ = true;
    // Short writes n/2, which is at least one fewer when n is 2 or more (3 gives 1). A one-byte
    // write cannot be shortened, so it fails outright.
    if (how_ == WriteFault::Fail || n <= 1) return 0;
    return f.write(offset, buf, n / 2);
}

bool TestFileSystem::syncThrough(File& f) {
    // Counts every sync, including the ones made to fail.
    ++syncs_;
    if (failSync_ &&
        (failSyncLeaf_.empty() || paths::equalsNoCase(paths::nameOf(f.path()), failSyncLeaf_)))
        return false;
    return f.sync();
}

}  // namespace velmora::tables::io
