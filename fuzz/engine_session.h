// What the table-engine fuzz targets share: error handling as the program's would end it, and
// steps that always end with every table closed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/error.h"
#include "tables/workarea/commands.h"

namespace velmora::fuzz {

// Where the program's error stop would end the process.
struct Stop {};

// Errors that allow it are answered "default"; every other error and every fault unwinds as Stop.
inline void installStopAsUnwind() {
    rt::setErrorHandler([](const rt::ErrorRecord& e) {
        if (e.canDefault) return rt::ErrorAnswer::Default;
        throw Stop();
    });
    rt::setFaultHandler([](int, const std::string&) { throw Stop(); });
}

// A scratch folder under /tmp named after `what`, made at the first call and removed with
// everything in it when the process exits.
inline const std::string& scratchFolder(const char* what) {
    // Never destroyed, so that it is still there when the exit removes the folder.
    static const std::string* path = [what] {
        auto* p = new std::string(std::string("/tmp/velmora-fuzz-") + what + "-XXXXXX");
        if (::mkdtemp(p->data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(""), ec);
        });
        return p;
    }();
    return *path;
}

// Runs one step, then closes every table; a Stop ends either part.
template <typename Step>
void guarded(Step step) {
    try {
        step();
    } catch (const Stop&) {
    }
    try {
        tables::DBCLOSEALL();
    } catch (const Stop&) {
    }
}

}  // namespace velmora::fuzz
