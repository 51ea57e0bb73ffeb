/*
 * Gives the library window its native-call route and installs the table views' sources.
 */
#include "library/install.h"

#include "library/table_source.h"

namespace velmora::library {

void installLibrary(NativeCall callNative) {
    setNativeCall(std::move(callNative));
    installTableSources();
}

}  // namespace velmora::library
