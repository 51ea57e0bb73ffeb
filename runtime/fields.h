// How reading a plain name reaches a field of the current work area's table.
//
// The variable store asks the installed source first; the table engine installs itself when it
// starts. With no source installed, no field is ever found.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/value.h"

namespace velmora::rt {

class FieldSource {
  public:
    virtual ~FieldSource() = default;
    // The value of the field of that name (compared in upper case) in the current work area's
    // table, when a table is open there and has such a field; otherwise nothing.
    virtual std::optional<Value> readField(std::string_view name) = 0;
};

void setFieldSource(FieldSource* source);
FieldSource* fieldSource();

}  // namespace velmora::rt
