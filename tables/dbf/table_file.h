// An open DBF table file: its layout, whole-record reads and writes, and header writes.
//
// Every failure is raised as an error record (table_errors.h) before the call returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tables/dbf/table_layout.h"
#include "tables/io/file.h"

namespace velmora::tables::dbf {

class TableFile {
  public:
    // Reads the header and the descriptors of `file`, named `fileName` in errors. A refused
    // file gives null after its error was raised (a retry answer repeats the failed step).
    static std::unique_ptr<TableFile> read(std::unique_ptr<io::File> file, std::string fileName);

    const TableLayout& layout() const { return layout_; }
    const std::string& fileName() const { return fileName_; }
    io::File& file() { return *file_; }
    const std::string& blankRecord() const { return blank_; }

    // Whole records in the file now.
    uint32_t countFromFileSize();

    // Record n (from 1) into buf (resized to the record length). A short read raises
    // "Read error" and returns false.
    bool readRecord(uint32_t n, std::string& buf);
    // REQUIRES: buf.size() == record length. A short write raises "Write error".
    bool writeRecord(uint32_t n, const std::string& buf);

    // The header write: end byte after `count` records, the file cut behind it, then the 32
    // header bytes with version, today's date, count, lengths and flags.
    bool writeHeader(uint32_t count, bool productionIndex);

    // Flushes the file to disk when it was written since the last commit.
    bool commit();
    bool writtenSinceCommit() const { return written_; }

  private:
    TableFile(std::unique_ptr<io::File> f, std::string name, TableLayout l);
    bool fail(bool ok);

    std::unique_ptr<io::File> file_;
    std::string fileName_;
    TableLayout layout_;
    std::string blank_;
    bool written_ = false;
};

}  // namespace velmora::tables::dbf
