// Writes into a file's existing bytes through a shared mapping of the file, without a system
// call each.
//
// A page written this way is in the operating system's cache of the file the moment the copy
// ends, exactly as after write(2): another process reading the file sees it, a process that
// stops loses none of it, and fsync(2) of the file takes it to the disk. Only bytes inside the
// file's size go through the mapping; whatever reaches past its end is written with a system
// call, so a full disk is still reported by the write that needs the room.
//
// Where the file system must still find room for bytes already in the file (a file with holes,
// a file system that copies on write), or the file was cut shorter by someone else, the copy
// meets a bus error. The copy is guarded: a bus error during it ends the copy, the write is
// reported as failed (EIO), and the file's later writes go through system calls again. Outside
// such a copy a bus error goes on to whatever handled it before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::tables::io {

class MappedWrites {
  public:
    explicit MappedWrites(int fd) : fd_(fd) {}
    ~MappedWrites();
    MappedWrites(const MappedWrites&) = delete;
    MappedWrites& operator=(const MappedWrites&) = delete;

    // Copies n bytes to offset through the mapping, made on first use. False, with nothing
    // written, when the bytes do not lie inside fileSize (the caller writes them itself) or the
    // mapping cannot be made; false with *failed set when a bus error cut the copy short.
    bool write(uint64_t offset, const void* buf, size_t n, uint64_t fileSize, bool* failed);

  private:
    void unmap();

    // The room the mapping takes in the address space: a bag's offsets are 32-bit.
    static constexpr uint64_t kReserve = uint64_t(1) << 32;
    int fd_;
    char* map_ = nullptr;
    bool givenUp_ = false;
};

}  // namespace velmora::tables::io
