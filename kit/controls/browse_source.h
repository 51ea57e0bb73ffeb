// What a table view sees of its table: the rows of one field in the table's order, and the few
// changes the view makes (assign, append, delete mark). The kit knows no table engine; the
// program installs a factory that makes a source for a work-area name (an alias), and the view
// asks it for one when it is defined.
//
// A source is bound while a table is open under its name. Once the name has been closed the
// source is detached: it reads no rows and changes nothing until a table is opened under that
// name again. A source puts its table back on the record it stood on after every call, so the
// view's selection never moves the table's current record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::kit {

struct BrowseRow {
    long record = 0;    // the record number
    std::string value;  // the field's bytes without trailing blanks
};

class BrowseSource {
  public:
    virtual ~BrowseSource() = default;

    // Whether a table is open under the source's name now.
    virtual bool isBound() = 0;

    // Every record the table shows, in its current order (records it hides left out). Empty when
    // detached.
    virtual std::vector<BrowseRow> readRows(const std::string& field) = 0;

    // The field of that record without leading or trailing blanks; none when detached or when
    // the record or the field does not exist.
    virtual std::optional<std::string> readField(long record, const std::string& field) = 0;

    // The field's width in characters; 0 when detached or unknown.
    virtual int fieldWidth(const std::string& field) = 0;

    // Stores value into the field of that record; false when detached or the record is missing.
    virtual bool assign(long record, const std::string& field, const std::string& value) = 0;

    // Appends a record whose field holds value; its record number, 0 when detached.
    virtual long append(const std::string& field, const std::string& value) = 0;

    // Marks that record deleted; false when detached or the record is missing.
    virtual bool markDeleted(long record) = 0;
};

using BrowseSourceFactory = std::function<std::unique_ptr<BrowseSource>(const std::string& name)>;

// Installs the factory (an empty one removes it). Without a factory every source is detached.
void setBrowseSourceFactory(BrowseSourceFactory factory);

// A source for the work-area name: the factory's, or a detached one.
std::unique_ptr<BrowseSource> makeBrowseSource(const std::string& name);

}  // namespace velmora::kit
