// Error records and the one path by which every run-time error reaches the error handler.
//
// A failing operation builds an ErrorRecord and calls raiseError(). The handler either lets the
// operation go on (the answer says how) or stops the program and does not return. Faults that are
// not run-time errors (an index page that cannot be written, a sort file that cannot be read back)
// go to unrecoverableFault() instead, which writes the fault report and ends the process.
#pragma once

#include <functional>
#include <string>

namespace velmora::rt {

struct ErrorRecord {
    int severity = 2;         // 1 warning, 2 or more error
    std::string subsystem;    // "BASE", "DBFCDX" or "DBCMD"
    int genCode = 0;          // general code: the kind of failure
    int subCode = 0;          // the subsystem's own number
    std::string description;  // the standard English text of genCode
    std::string fileName;     // the file concerned, as the operation named it
    std::string operation;    // the operation or variable concerned
    int osCode = 0;           // 2 file not found, 3 path not found, 32 in use / access denied
    bool canRetry = false;
    bool canDefault = false;
    // Whether SUBSYSTEM, SUBCODE and DESCRIPTION hold a value of their kind at all; a record
    // built by makeError() has all three. The message shows "???" for a missing subsystem or
    // subcode and leaves out a missing description.
    bool hasSubsystem = true;
    bool hasSubCode = true;
    bool hasDescription = true;
};

// What the handler lets a failed operation do when it returns.
enum class ErrorAnswer {
    Retry,    // try the operation again
    Default,  // fail: return the failure result (for a zero divisor: the value 0)
};

// General codes used by the program, with their standard descriptions.
enum GenCode : int {
    kGenArgument = 1,       // "Argument error"
    kGenZeroDivisor = 5,    // "Zero divisor"
    kGenNoVariable = 14,    // "Variable does not exist"
    kGenNoAlias = 15,       // "Alias does not exist"
    kGenIllegalAlias = 17,  // "Illegal characters in alias"
    kGenAliasInUse = 18,    // "Alias already in use"
    kGenCreate = 20,        // "Create error"
    kGenOpen = 21,          // "Open error"
    kGenRead = 23,          // "Read error"
    kGenWrite = 24,         // "Write error"
    kGenCorruption = 32,    // "Corruption detected"
    kGenDataType = 33,      // "Data type error"
    kGenDataWidth = 34,     // "Data width error"
    kGenNotInUse = 35,      // "Workarea not in use"
    kGenExclusive = 37,     // "Exclusive required"
    kGenReadOnly = 39,      // "Write not allowed"
    kGenAppendLock = 40,    // "Append lock failed"
};

// The standard English description of a general code; "" for an unknown one.
std::string genCodeDescription(int genCode);

// A record with severity 2 and the description of genCode filled in.
ErrorRecord makeError(std::string subsystem, int genCode, int subCode);

// Hands the record to the installed handler. Returns only when the handler lets the operation
// go on; a stopping error never returns here.
ErrorAnswer raiseError(const ErrorRecord& e);

using ErrorHandler = std::function<ErrorAnswer(const ErrorRecord&)>;

// Installs the handler and returns the one before. Tests install their own to watch errors.
ErrorHandler setErrorHandler(ErrorHandler h);

// A fault that is not a run-time error: fault report "error.log", exit code 1. Never returns.
[[noreturn]] void unrecoverableFault(int number, const std::string& text);

using FaultHandler = std::function<void(int number, const std::string& text)>;

// Installs what unrecoverableFault() does (it must not return; a test's handler throws).
FaultHandler setFaultHandler(FaultHandler h);

}  // namespace velmora::rt
