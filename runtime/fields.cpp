/*
 * Holds the one installed FieldSource pointer; null until something installs one.
 */
#include "runtime/fields.h"

namespace velmora::rt {

namespace {
FieldSource* g_source = nullptr;
}

void setFieldSource(FieldSource* source) {
    g_source = source;
}
FieldSource* fieldSource() {
    return g_source;
}

}  // namespace velmora::rt
