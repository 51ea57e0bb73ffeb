// What the table-engine fuzz targets share: error handling as the program's would end it, and
// steps that always end with every table closed.
#pragma once

#include <string>

#include "player/runtime/error.h"
#include "player/tables/workarea/commands.h"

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
