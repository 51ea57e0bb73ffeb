// Reads arbitrary bytes as a .MEM file through __MVRESTORE: every input must end in variables or
// dropped records, never in a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/runtime/call_stack.h"
#include "player/runtime/error.h"
#include "player/runtime/variables.h"
#include "player/tables/memvar/memvar.h"

namespace {

// A folder of this process's own, removed when the process ends.
struct FuzzFolder {
    std::string folder, file;
    FuzzFolder() {
        char name[] = "/tmp/velmora-memfuzz-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        folder = name;
        file = folder + "/FUZZ.MEM";
    }
    ~FuzzFolder() {
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }
};

const std::string& memPath() {
    static FuzzFolder f;
    return f.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    rt::setErrorHandler([](const rt::ErrorRecord&) { return rt::ErrorAnswer::Default; });
    std::FILE* f = std::fopen(memPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    rt::resetVariables();
    {
        rt::ProcScope main("MAIN");
        rt::MVPUBLIC("FICHNEW");
        tables::memvar::MVRESTORE(memPath(), true);
        // The restored variables must survive a save and a second restore.
        tables::memvar::MVSAVE(memPath(), "*", true);
        tables::memvar::MVRESTORE(memPath(), true);
    }
    rt::resetVariables();
    return 0;
}
