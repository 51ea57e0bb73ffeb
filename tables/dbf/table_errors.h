// The error records a table file raises: open, read, write and format failures.
#pragma once

#include <string>

#include "runtime/error.h"

namespace velmora::tables::dbf {

// The driver's name, the subsystem of every table-file error.
inline constexpr const char* kDriverName = "DBFCDX";

enum SubCode : int {
    kSubOpen = 1001,
    kSubRead = 1010,
    kSubWrite = 1011,
    kSubCorruption = 1012,
    kSubDataType = 1020,
    kSubExclusive = 1023,
    kSubReadOnly = 1025,
};

// Raises a DBFCDX error about `fileName` and gives the handler's answer.
rt::ErrorAnswer raiseFileError(int genCode, int subCode, const std::string& fileName, int osCode,
                               bool canRetry, bool canDefault);

inline rt::ErrorAnswer raiseReadError(const std::string& f, int os, bool retry) {
    return raiseFileError(rt::kGenRead, kSubRead, f, os, retry, retry);
}
inline rt::ErrorAnswer raiseWriteError(const std::string& f, int os) {
    return raiseFileError(rt::kGenWrite, kSubWrite, f, os, false, false);
}
inline rt::ErrorAnswer raiseCorruption(const std::string& f, bool canRetry) {
    return raiseFileError(rt::kGenCorruption, kSubCorruption, f, 0, canRetry, true);
}

}  // namespace velmora::tables::dbf
