// The library window's table views over the table engine: a view's source is the table open
// under its alias (IMAGEX, IMAGE), looked up afresh at every call, so a view is detached as soon
// as an import or an emptying closes that alias. Every call selects the alias's area, does its
// work and then puts that table back on the record it stood on and selects the area that was
// current before, so neither the views nor their selections move the player's place.
#pragma once

#include <string>

#include "kit/controls/browse_source.h"

namespace velmora::library {

class AliasSource final : public kit::BrowseSource {
  public:
    explicit AliasSource(std::string alias) : alias_(std::move(alias)) {}

    bool isBound() override;
    std::vector<kit::BrowseRow> readRows(const std::string& field) override;
    std::optional<std::string> readField(long record, const std::string& field) override;
    int fieldWidth(const std::string& field) override;
    bool assign(long record, const std::string& field, const std::string& value) override;
    long append(const std::string& field, const std::string& value) override;
    bool markDeleted(long record) override;

  private:
    // The area of the table open under the alias, 0 when none is.
    int area() const;

    std::string alias_;
};

// Makes the kit's table views read their tables through AliasSource (idempotent).
void installTableSources();

}  // namespace velmora::library
