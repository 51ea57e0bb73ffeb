// The real file layer: POSIX calls, case-insensitive name resolution and exclusive use.
//
// Exclusive use has two halves. An flock() lock on the open file keeps every other process away
// (exclusive for ReadWriteExclusive and CreateExclusive, shared for ReadShared); a registry of
// the files this process holds, keyed by device and inode, refuses a second open in this
// process the same way, since the second open of a file would otherwise get a lock of its own.
#pragma once

#include "tables/io/file.h"

namespace velmora::tables::io {

class PosixFileSystem final : public FileSystem {
  public:
    std::unique_ptr<File> open(const std::string& path, OpenMode mode, int* osCode) override;
    bool remove(const std::string& path) override;
    std::unique_ptr<File> createTemporary(const std::string& folder, int* osCode) override;
    std::optional<std::string> resolve(const std::string& path) override;
};

}  // namespace velmora::tables::io
