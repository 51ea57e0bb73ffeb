// The file layer under the table engine, and the seam through which tests fail it.
//
// Every byte the engine and the memory-variable store read or write goes through a File obtained
// from the installed FileSystem. Only plain files open: a folder, a device or a pipe is refused
// with code 32, since reading one as a table could block or never end. The real one uses POSIX
// calls and holds an exclusive advisory lock (seen by other processes) plus an in-process registry,
// so a second opener is refused with code 32 while a table is open. A test file system can fail the
// N-th write, cut a write short or refuse an open.
//
// Operating-system codes reported in osCode are those of paths/os_code.h: 2 file not found, 3
// path not found, 32 the file is held by another opener or may not be opened for writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmora::tables::io {

class File {
  public:
    virtual ~File() = default;
    // Bytes read at offset; fewer than n at the end of the file or on a failure.
    virtual size_t read(uint64_t offset, void* buf, size_t n) = 0;
    // Bytes written at offset; fewer than n means the write failed.
    virtual size_t write(uint64_t offset, const void* buf, size_t n) = 0;
    virtual uint64_t size() = 0;
    virtual bool truncate(uint64_t length) = 0;
    // Flushes the operating system's buffers of this file to disk.
    virtual bool sync() = 0;
    // The path as opened.
    virtual const std::string& path() const = 0;
    // The operating-system code of the last failed read, write, truncate or sync; 0 when the
    // last one failed without one (a read that met the end of the file).
    virtual int lastOsCode() const { return 0; }
};

enum class OpenMode {
    ReadWriteExclusive,  // an existing file, read and write, shared with nobody
    ReadShared,          // an existing file, read only, shared with readers and writers
    CreateExclusive,     // create or empty, read and write, shared with nobody; a symbolic link
                         // at the name is refused (ELOOP, code 40), never followed
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // REQUIRES: path names the file as the caller means it; letter case is resolved here.
    // On failure returns null and sets *osCode.
    virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* osCode) = 0;
    // Deletes the plain file that path names, unless another opener holds it (a file held
    // exclusively stays where it is, as it would where the file cannot be deleted while open).
    // False when nothing was deleted.
    virtual bool remove(const std::string& path) = 0;
    // A new, empty file in the folder, read and write, whose name is already gone from the
    // folder: it vanishes with its last holder, whatever happens. On failure returns null and
    // sets *osCode.
    virtual std::unique_ptr<File> createTemporary(const std::string& folder, int* osCode) = 0;
    // The existing plain file that path names, by the file-name rule of paths/resolve.h.
    virtual std::optional<std::string> resolve(const std::string& path) = 0;
};

// The installed file system (the real one unless a test installed another).
FileSystem& fileSystem();
// Installs fs (null: the real one again) and returns the one before.
FileSystem* setFileSystem(FileSystem* fs);

}  // namespace velmora::tables::io
