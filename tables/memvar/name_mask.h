// The name pattern with which the memory-variable file store selects variables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::tables::memvar {

// The whole name must match the whole pattern: "*" matches any run of characters (the empty run
// included), "?" exactly one character, every other character itself, letters a to z and A to Z
// without regard to case.
bool matchesPattern(std::string_view name, std::string_view pattern);

// Which names a save or restore takes: a missing mask, or one that begins with "*", matches
// every name; with include false the names that do not match are taken.
class NameSelection {
  public:
    NameSelection(std::optional<std::string> mask, bool include);
    bool takes(std::string_view name) const;

  private:
    std::optional<std::string> mask_;  // nothing: every name matches
    bool include_;
};

}  // namespace velmora::tables::memvar
