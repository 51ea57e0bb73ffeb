// The seam between a work area and its index layer (CDX bags, tags and key maintenance).
//
// Each open table owns one IndexLayer, made by the installed factory when the table opens; with
// no factory installed the table gets the null layer: no bags, no controlling order, moves by
// record number. The work area keeps the flags (BOF, EOF, deleted), the record number and the
// end-of-file position; the index layer answers only "which record" questions in key order and
// keeps its keys in step with the records the work area writes.
//
// Call points, in the order a table sees them:
//   open (setting 45 on)        -> openProduction()
//   DBGOTOP/DBGOBOTTOM/DBSKIP   -> first()/last()/next()/previous() while hasOrder()
//   first change of a record    -> noteKeys() with the record as it stands in the file
//   changed record written      -> replaceKeys() with the new bytes
//   appended record written     -> insertKeys() with the new bytes
//   __DBZAP, after the table is empty -> rebuildEmpty()
//   close: after the table file's hard commit -> commit(); after the file is closed -> close()
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/dbf/column.h"
#include "tables/io/file.h"

namespace velmora::tables {

// What the index layer may see and ask of its table. Implemented by the work area's table.
class IndexHost {
  public:
    virtual ~IndexHost() = default;

    // The table file's name as opened (ARQ.dbf) and the path on disk it resolved to.
    virtual const std::string& fileName() const = 0;
    virtual const std::string& filePath() const = 0;
    virtual bool isShared() const = 0;
    virtual bool isReadOnly() const = 0;

    // Layout, for reading records during a build and for evaluating key expressions.
    virtual io::File& tableFile() = 0;
    virtual uint32_t headerLength() const = 0;
    virtual uint32_t recordLength() const = 0;
    virtual uint32_t recordCount() const = 0;
    virtual const std::vector<dbf::Column>& columns() const = 0;
    // The blank record of the end-of-file position (recordLength() bytes).
    virtual const std::string& blankRecord() const = 0;

    // Writes the pending record (with its keys). Call before building a tag from the file.
    virtual void writePending() = 0;
    // Record n's bytes: the record buffer when n is current, else read from the file.
    // REQUIRES: 1 <= n <= recordCount(). A short read raises "Read error" and gives "".
    virtual std::string readRecord(uint32_t n) = 0;

    // The current position: the record number (recordCount() + 1 at the end-of-file position),
    // whether the table stands on a real record, and the current record's bytes (the blank record
    // at the end-of-file position).
    virtual uint32_t recordNumber() const = 0;
    virtual bool positioned() const = 0;
    virtual std::string currentRecord() = 0;

    // Goes to the first record in the controlling order now in force (hidden records passed
    // over), as DBGOTOP does. Used after a bag is added while no order controlled, and after
    // ORDCREATE and a rebuild.
    virtual void goTop() = 0;

    // The production-index flag, stored in bit 0 of the header flags byte at each header write.
    virtual void setProductionIndex(bool on) = 0;
    virtual bool productionIndex() const = 0;
    // Bit 0 of the flags byte as it stands in the file (read at open, updated by header writes).
    virtual bool storedProductionBit() const = 0;
    // Writes the table header at once (used when a new production bag is created while the
    // stored bit is clear). Raises "Write error" on a short write.
    virtual void writeHeader() = 0;
};

class IndexLayer {
  public:
    virtual ~IndexLayer() = default;

    // Table opened with setting 45 on: clear the production-index flag, open
    // <folder>/<base name>.cdx when it exists (matched without regard to case) and set the flag,
    // controlling order 0. Returns false when the bag failed (its error already raised); the
    // table's open then fails.
    virtual bool openProduction() = 0;

    // Whether a controlling order is in force. While false, the work area moves by number and
    // none of the positioning calls below are made.
    virtual bool hasOrder() const = 0;

    // Positioning in the controlling order. Each returns a record number, or 0 when there is
    // none: an empty order for first()/last(), past the last key for next(), before the first
    // key for previous(). `current` is the work area's current record number
    // (recordCount() + 1 at the end-of-file position: next() gives 0, previous() the last key).
    virtual uint32_t first() = 0;
    virtual uint32_t last() = 0;
    virtual uint32_t next(uint32_t current) = 0;
    virtual uint32_t previous(uint32_t current) = 0;

    // Key maintenance. `record` is the whole record buffer (recordLength() bytes).
    // Before the first change of record n: its keys as they stand now.
    virtual void noteKeys(uint32_t n, std::string_view record) = 0;
    // A changed record n was written: replace the noted keys by the keys of `record`.
    virtual void replaceKeys(uint32_t n, std::string_view record) = 0;
    // An appended record n was written: insert its keys in every tag of every open bag.
    virtual void insertKeys(uint32_t n, std::string_view record) = 0;

    // The table was emptied: rebuild every open bag empty.
    virtual void rebuildEmpty() = 0;

    // Table close: commit the bags written to since their last commit to disk (called only with
    // hard commit on, after the table file's own commit), then close every bag (called after the
    // table file is closed; the host's tableFile() must not be used from then on).
    virtual void commit() = 0;
    virtual void close() = 0;
};

// No bags and no order: plain DBF behaviour.
class NullIndexLayer final : public IndexLayer {
  public:
    bool openProduction() override { return true; }
    bool hasOrder() const override { return false; }
    uint32_t first() override { return 0; }
    uint32_t last() override { return 0; }
    uint32_t next(uint32_t) override { return 0; }
    uint32_t previous(uint32_t) override { return 0; }
    void noteKeys(uint32_t, std::string_view) override {}
    void replaceKeys(uint32_t, std::string_view) override {}
    void insertKeys(uint32_t, std::string_view) override {}
    void rebuildEmpty() override {}
    void commit() override {}
    void close() override {}
};

// Makes the index layer of a table that has just been read. The host outlives the layer.
using IndexLayerFactory = std::function<std::unique_ptr<IndexLayer>(IndexHost& host)>;

// Installs the factory used for every later open (empty: the null layer) and returns the one
// before. The index code installs its factory at start-up; tests may install their own.
IndexLayerFactory setIndexLayerFactory(IndexLayerFactory f);

// Installs the CDX index layer's factory (setIndexLayerFactory). Defined by the index code; the
// program's start-up and the table tool call it before the first table opens.
void installIndexLayer();

// For the index layer's facade operations (ORDCREATE, ORDLISTADD, DBSETINDEX, ORDKEYNO, ...):
// the current work area's table and its index layer. On an empty current area,
// requireCurrentIndex raises DBCMD/2001 "Workarea not in use" with `operation` and returns
// {nullptr, nullptr}; currentIndex returns the same pair without raising.
struct CurrentIndex {
    IndexHost* host = nullptr;
    IndexLayer* layer = nullptr;
};
CurrentIndex currentIndex();
CurrentIndex requireCurrentIndex(const char* operation);

}  // namespace velmora::tables
