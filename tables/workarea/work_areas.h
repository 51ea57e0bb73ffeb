// The numbered work areas: which hold a table, and which one is current.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/workarea/table.h"

namespace velmora::tables {

class WorkAreas {
  public:
    static WorkAreas& instance();

    int current() const { return current_; }
    void select(int n) { current_ = n; }
    Table* table(int n) const;
    Table* currentTable() const { return table(current_); }

    // The open tables in ascending area order.
    std::vector<Table*> tables() const;

    // The lowest-numbered empty area.
    int lowestEmpty() const;
    // The area whose table has `alias` (upper case, no trailing blanks), or 0.
    int findAlias(const std::string& alias) const;

    // REQUIRES: area n is empty.
    void put(int n, std::unique_ptr<Table> t);
    // Closes the table of area n (when any) and empties the area. False when the close raised
    // an error (the area is emptied all the same, also when the error unwinds).
    bool close(int n);
    // Closes every table in ascending area order, then makes area 1 current; with no table
    // open nothing changes.
    void closeAll();

  private:
    std::map<int, std::unique_ptr<Table>> areas_;
    int current_ = 1;
};

}  // namespace velmora::tables
