#include "library/install.h"

#include "library/table_source.h"

namespace velmora::library {

void installLibraryCommands(const RegisterCommand& registerCommand, NativeCall callNative) {
    setNativeCall(std::move(callNative));
    installTableSources();
    registerCommand("APOYOX", [] { APOYOX(); });
}

}  // namespace velmora::library
