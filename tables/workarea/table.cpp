#include "tables/workarea/table.h"

#include <algorithm>

#include "runtime/error_stop.h"
#include "runtime/settings.h"
#include "tables/dbf/table_errors.h"
#include "tables/workarea/bag_fault_trap.h"
#include "tables/workarea/field_value.h"
#include "tables/workarea/index_factory.h"

namespace velmora::tables {

namespace {

// The production bag's name beside the table's: "ARQ.dbf" gives "ARQ.cdx".
std::string bagNameOf(const std::string& tableName) {
    const size_t slash = tableName.find_last_of('/');
    const size_t dot = tableName.rfind('.');
    const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (ext ? tableName.substr(0, dot) : tableName) + ".cdx";
}

// Runs `step` under a BagFaultTrap: the OS code of the bag page write that failed, or none.
template <typename Step>
std::optional<int> underTrap(Step step) {
    BagFaultTrap trap;
    try {
        step();
    } catch (const BagWriteFault& f) {
        return f.osCode;
    }
    return std::nullopt;
}

}  // namespace

Table::Table(std::unique_ptr<dbf::TableFile> file, std::string fileName, std::string alias,
             bool readOnly)
    : file_(std::move(file)),
      index_(std::make_unique<NullIndexLayer>()),
      fileName_(std::move(fileName)),
      alias_(std::move(alias)),
      readOnly_(readOnly) {
    count_ = file_->countFromFileSize();
    buffer_ = file_->blankRecord();
    top();
}

Table::~Table() {
    if (closed_) return;
    // Only reached when a close was cut short by an error that unwound it: the files still go.
    file_.reset();
    try {
        index_->close();
    } catch (...) {
    }
}

bool Table::attachIndexLayer() {
    index_ = makeIndexLayer(*this);
    production_ = false;
    if (!rt::setIsOn(rt::kSetAutoOpen)) return true;
    if (!index_->openProduction()) return false;
    return top();
}

// ---- position -----------------------------------------------------------------------------

void Table::standOn(uint32_t n) {
    recno_ = n;
    positioned_ = true;
    bufferValid_ = false;
    unreadable_ = false;
}

void Table::standAtEnd() {
    recno_ = count_ + 1;
    positioned_ = false;
    buffer_ = file_->blankRecord();
    bufferValid_ = true;
    unreadable_ = false;
}

bool Table::loadBuffer() {
    if (bufferValid_) return !unreadable_;
    bufferValid_ = true;
    if (file_->readRecord(recno_, buffer_)) return true;
    // The record could not be read whole: it reads as blank and takes no changes, so nothing
    // half-read is ever written back over it.
    buffer_ = file_->blankRecord();
    unreadable_ = true;
    return false;
}

bool Table::hiding() const {
    return rt::setIsOn(rt::kSetDeleted);
}

bool Table::hiddenHere() {
    return hiding() && isDeleted();
}

uint32_t Table::firstRec() {
    if (index_->hasOrder()) return index_->first();
    return count_ ? 1 : 0;
}

uint32_t Table::lastRec() {
    if (index_->hasOrder()) return index_->last();
    return count_;
}

uint32_t Table::nextRec(uint32_t from) {
    if (index_->hasOrder()) return index_->next(from);
    return from < count_ ? from + 1 : 0;
}

uint32_t Table::prevRec(uint32_t from) {
    if (index_->hasOrder()) return index_->previous(from);
    if (from > count_ + 1) return count_;
    return from > 1 ? from - 1 : 0;
}

bool Table::goTo(uint32_t n) {
    if (!flushPending()) return false;
    if (n >= 1 && n <= count_) {
        standOn(n);
        bof_ = eof_ = false;
    } else {
        standAtEnd();
        bof_ = eof_ = true;
    }
    return true;
}

void Table::settleFrom(uint32_t n, uint32_t (Table::*step)(uint32_t)) {
    while (n) {
        standOn(n);
        if (!hiddenHere()) break;
        n = (this->*step)(n);
    }
    if (n) {
        bof_ = eof_ = false;
    } else {
        standAtEnd();
        bof_ = eof_ = true;
    }
}

bool Table::top() {
    if (!flushPending()) return false;
    settleFrom(firstRec(), &Table::nextRec);
    return true;
}

bool Table::bottom() {
    if (!flushPending()) return false;
    settleFrom(lastRec(), &Table::prevRec);
    return true;
}

bool Table::skip(long n) {
    if (!flushPending()) return false;
    if (n == 0) {
        if (positioned_) bufferValid_ = false;  // the record is read again when next needed
        return true;
    }
    const bool stepwise = hiding() || index_->hasOrder();
    if (n > 0) {
        if (!stepwise) {
            if (positioned_ && uint64_t(recno_) + n <= count_)
                standOn(recno_ + static_cast<uint32_t>(n));
            else
                standAtEnd();
        } else {
            for (long i = 0; i < n && positioned_; ++i) {
                uint32_t m = nextRec(recno_);
                while (m) {
                    standOn(m);
                    if (!hiddenHere()) break;
                    m = nextRec(m);
                }
                if (!m) standAtEnd();
            }
        }
        bof_ = false;
        eof_ = !positioned_;
        return true;
    }

    bool beforeFirst = false;
    if (!stepwise) {
        const uint64_t from = positioned_ ? recno_ : uint64_t(count_) + 1;
        const uint64_t back = static_cast<uint64_t>(-n);
        if (from > back && from - back <= count_)
            standOn(static_cast<uint32_t>(from - back));
        else
            beforeFirst = true;
    } else {
        for (long i = 0; i < -n; ++i) {
            uint32_t m = prevRec(positioned_ ? recno_ : count_ + 1);
            while (m) {
                standOn(m);
                if (!hiddenHere()) break;
                m = prevRec(m);
            }
            if (!m) {
                beforeFirst = true;
                break;
            }
        }
    }
    if (beforeFirst) {
        // Before the first (visible) record: stand on it, or at the end when there is none.
        top();
        bof_ = true;
    } else {
        bof_ = false;
    }
    eof_ = false;
    return true;
}

// ---- records ------------------------------------------------------------------------------

bool Table::flushPending() {
    if (!changed_) return true;
    // A record is written once: it stops being pending before the write, so that the close which
    // follows a failed write (the error stop's, for one) does not fail on it a second time.
    changed_ = false;
    const bool appended = appended_;
    appended_ = false;
    if (!file_->writeRecord(recno_, buffer_)) {
        dropFailedRecord(appended);
        return false;
    }
    return keepKeys(appended);
}

bool Table::trapsBagFaults() const {
    return inBatch() || rt::errorStopIsClosingTables();
}

bool Table::keepKeys(bool appended) {
    auto keep = [&] {
        if (appended)
            index_->insertKeys(recno_, buffer_);
        else
            index_->replaceKeys(recno_, buffer_);
    };
    if (!trapsBagFaults()) {
        keep();
        return true;
    }
    const std::optional<int> failed = underTrap(keep);
    if (failed) giveUpBags(*failed);
    return !failed;
}

void Table::giveUpBags(int osCode) {
    // What the bags still hold back goes with them, under the trap: a page that cannot be
    // written then is dropped quietly.
    underTrap([&] { index_ = std::make_unique<NullIndexLayer>(); });
    dbf::raiseWriteError(bagNameOf(fileName_), osCode);
}

void Table::dropFailedRecord(bool appended) {
    // Only reached when the handler lets the operation go on. The record keeps whatever reached
    // the file; an appended one that did not reach it whole is no record of the table.
    bufferValid_ = false;
    if (appended) count_ = std::min(count_, file_->countFromFileSize());
    if (recno_ > count_) {
        standAtEnd();
        eof_ = true;
    }
}

bool Table::append() {
    if (!flushPending()) return false;
    ++count_;
    recno_ = count_;
    positioned_ = true;
    buffer_ = file_->blankRecord();
    bufferValid_ = true;
    unreadable_ = false;
    bof_ = eof_ = false;
    changed_ = appended_ = true;
    headerDue_ = true;
    return true;
}

const dbf::Column* Table::field(std::string_view name) const {
    return file_->layout().findField(name);
}

rt::Value Table::read(const dbf::Column& c) {
    if (positioned_) loadBuffer();
    return fieldValue(c, std::string_view(buffer_).substr(c.offset, c.width));
}

void Table::noteBeforeFirstChange() {
    if (changed_) return;
    if (!appended_) index_->noteKeys(recno_, buffer_);
    changed_ = true;
}

void Table::assign(const dbf::Column& c, const rt::Value& v) {
    if (!positioned_) return;  // the end-of-file position takes no values
    if (!loadBuffer()) return;
    std::string bytes = fieldBytes(c, v);
    noteBeforeFirstChange();
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + c.offset);
}

void Table::markDeleted() {
    if (!positioned_) return;
    if (!loadBuffer()) return;
    noteBeforeFirstChange();
    buffer_[0] = '*';
}

bool Table::isDeleted() {
    if (!positioned_) return false;
    loadBuffer();
    return dbf::isDeletedMark(buffer_[0]);
}

std::string Table::readRecord(uint32_t n) {
    if (positioned_ && n == recno_) {
        loadBuffer();
        return buffer_;
    }
    std::string rec;
    if (!file_->readRecord(n, rec)) return "";
    return rec;
}

std::string Table::currentRecord() {
    if (positioned_) loadBuffer();
    return buffer_;
}

// ---- header, emptying, close --------------------------------------------------------------

bool Table::writeHeaderNow() {
    // Tried once, like a record. Only whole records written to the file count, so a record whose
    // write failed never appears as a record of zeros behind the last good one.
    headerDue_ = false;
    const uint32_t count = std::min(count_, file_->countFromFileSize());
    return file_->writeHeader(count, production_);
}

void Table::writeHeader() {
    if (flushPending()) writeHeaderNow();
}

bool Table::zap() {
    if (!flushPending()) return false;
    count_ = 0;
    headerDue_ = false;
    bool ok = file_->writeHeader(0, production_);
    standAtEnd();
    bof_ = eof_ = true;
    index_->rebuildEmpty();
    top();
    return ok;
}

bool Table::close() {
    if (inBatch()) return undoBatch();
    bool ok = flushPending();
    if (headerDue_) ok = writeHeaderNow() && ok;
    if (rt::setIsOn(rt::kSetHardCommit)) {
        if (file_->writtenSinceCommit() && !file_->commit()) {
            dbf::raiseWriteError(fileName_, file_->file().lastOsCode());
            ok = false;
        }
        if (!trapsBagFaults()) {
            index_->commit();
        } else if (const std::optional<int> failed = underTrap([&] { index_->commit(); })) {
            giveUpBags(*failed);
            ok = false;
        }
    }
    closed_ = true;
    file_.reset();
    return closeIndex() && ok;
}

bool Table::closeIndex() {
    if (!trapsBagFaults()) {
        index_->close();
        return true;
    }
    const std::optional<int> failed = underTrap([&] { index_->close(); });
    if (failed) giveUpBags(*failed);
    return !failed;
}

void Table::beginBatch() {
    flushPending();
    batchStart_ = count_;
}

bool Table::writeBatch() {
    if (!flushPending()) return false;
    return !headerDue_ || writeHeaderNow();
}

bool Table::undoBatch() {
    // The batch's records go, the pending one unwritten; the file is cut behind the records it
    // held before and its header counts them (dbf::TableFile::writeHeader cuts before it writes,
    // so this needs no room on a full disk). The bags took the batch's keys: they are given up,
    // what they still hold back written if it can be, and built anew by the next table-opening
    // step.
    changed_ = appended_ = false;
    headerDue_ = false;
    count_ = std::min(*batchStart_, file_->countFromFileSize());
    batchStart_.reset();
    const bool ok = file_->writeHeader(count_, production_);
    closed_ = true;
    file_.reset();
    underTrap([&] { index_ = std::make_unique<NullIndexLayer>(); });
    return ok;
}

}  // namespace velmora::tables
