// One open table in a work area: its file, its place, its record buffer and pending record.
//
// Invariant: the table stands either on a real record (positioned, 1 <= recno <= count) or at
// the end-of-file position (recno = count + 1, buffer = the blank record). The buffer of a real
// record is read from the file the first time it is needed. A changed buffer is the pending
// record; it is written, and its keys kept, before any move, append, emptying and at close. A
// record or header write is tried once: one that failed is not pending any more.
//
// Append batch: between beginBatch() and a commitBatch() that succeeded, a close cuts the table
// back to the records it held when the batch began (its header counting them, the end byte
// behind them) and gives its bags up, so appends that belong together reach the file all or
// none. While a batch is open, and while the error stop closes the tables, a bag page that
// cannot be written gives that bag up and is raised as "Write error" naming the bag, instead of
// ending the process (bag_fault_trap.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"
#include "tables/dbf/table_file.h"
#include "tables/workarea/index_layer.h"

namespace velmora::tables {

class Table final : public IndexHost {
  public:
    // REQUIRES: file was read whole. Stands at the first record in record-number order.
    Table(std::unique_ptr<dbf::TableFile> file, std::string fileName, std::string alias,
          bool readOnly);
    ~Table() override;

    // Makes the index layer (the installed factory's, or the null one) and, with setting 45
    // on, opens the production bag. False when that failed.
    bool attachIndexLayer();
    IndexLayer& index() { return *index_; }

    const std::string& alias() const { return alias_; }

    // Moves. Each writes the pending record first and returns false when that failed.
    bool goTo(uint32_t n);
    bool top();
    bool bottom();
    bool skip(long n);

    bool append();
    // The column of that name, or null.
    const dbf::Column* field(std::string_view name) const;
    rt::Value read(const dbf::Column& c);
    // REQUIRES: value type already checked by the caller for the column's kind.
    void assign(const dbf::Column& c, const rt::Value& v);
    void markDeleted();
    bool isDeleted();
    bool zap();

    // Writes the pending record and the header when due, commits with hard commit on, closes
    // the file and the bags. Returns false when a step failed (its error already raised); the
    // table is closed all the same. Inside an open batch it undoes the batch instead.
    bool close();

    // Starts a batch at the records the table holds now (a pending record is written first).
    void beginBatch();
    // Writes the pending record and the header, the batch still open; false (the error raised)
    // when a write failed. endBatch() then keeps what was written.
    bool writeBatch();
    void endBatch() { batchStart_.reset(); }
    bool inBatch() const { return batchStart_.has_value(); }

    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    uint32_t count() const { return count_; }

    // IndexHost
    const std::string& fileName() const override { return fileName_; }
    const std::string& filePath() const override { return file_->file().path(); }
    bool isShared() const override { return false; }
    bool isReadOnly() const override { return readOnly_; }
    io::File& tableFile() override { return file_->file(); }
    uint32_t headerLength() const override { return file_->layout().headerLength; }
    uint32_t recordLength() const override { return file_->layout().recordLength; }
    uint32_t recordCount() const override { return count_; }
    const std::vector<dbf::Column>& columns() const override { return file_->layout().columns; }
    const std::string& blankRecord() const override { return file_->blankRecord(); }
    void writePending() override { flushPending(); }
    std::string readRecord(uint32_t n) override;
    uint32_t recordNumber() const override { return recno_; }
    bool positioned() const override { return positioned_; }
    std::string currentRecord() override;
    void goTop() override { top(); }
    void setProductionIndex(bool on) override { production_ = on; }
    bool productionIndex() const override { return production_; }
    bool storedProductionBit() const override { return file_->layout().storedFlags() & 0x01; }
    void writeHeader() override;

  private:
    bool flushPending();
    void dropFailedRecord(bool appended);
    void standOn(uint32_t n);
    void standAtEnd();
    bool loadBuffer();
    bool hiddenHere();
    bool hiding() const;
    void noteBeforeFirstChange();
    uint32_t firstRec();
    uint32_t lastRec();
    uint32_t nextRec(uint32_t from);
    uint32_t prevRec(uint32_t from);
    // Stands on the first record not hidden from n on, stepping with step (nextRec or
    // prevRec); at the end position with BOF and EOF set when there is none.
    void settleFrom(uint32_t n, uint32_t (Table::*step)(uint32_t));
    bool writeHeaderNow();
    bool trapsBagFaults() const;
    // Keeps the keys of the record just written; false when a bag could not be written.
    bool keepKeys(bool appended);
    // Gives the bags up after a page of one could not be written, and raises its "Write error".
    void giveUpBags(int osCode);
    bool closeIndex();
    bool undoBatch();

    std::unique_ptr<dbf::TableFile> file_;
    std::unique_ptr<IndexLayer> index_;
    std::string fileName_;
    std::string alias_;
    bool readOnly_ = false;

    uint32_t count_ = 0;
    uint32_t recno_ = 1;
    bool positioned_ = false;
    bool bof_ = true;
    bool eof_ = true;
    std::string buffer_;
    bool bufferValid_ = false;
    bool unreadable_ = false;  // the current record could not be read: changes are refused
    bool changed_ = false;
    bool appended_ = false;
    bool headerDue_ = false;
    bool production_ = false;
    bool closed_ = false;
    std::optional<uint32_t> batchStart_;  // the record count when the open batch began
};

}  // namespace velmora::tables
