/*
 * Holds one process-wide error handler and one fault handler in function-local statics. Raising an
 * error passes the record to the handler and returns its answer. An unrecoverable fault calls the
 * fault handler, if any, and then ends the process. Setting either one returns the previous one,
 * so a caller can put it back.
 */
#include "runtime/error.h"

#include <cstdlib>
#include <stdexcept>

namespace velmora::rt {

namespace {
ErrorHandler& handler() {
    static ErrorHandler h;
    return h;
}
FaultHandler& faultHandler() {
    static FaultHandler h;
    return h;
}
}  // namespace

// Codes without a text give an empty description.
std::string genCodeDescription(int genCode) {
    switch (genCode) {
        case kGenArgument:
            return "Argument error";
        case kGenZeroDivisor:
            return "Zero divisor";
        case kGenNoVariable:
            return "Variable does not exist";
        case kGenNoAlias:
            return "Alias does not exist";
        case kGenIllegalAlias:
            return "Illegal characters in alias";
        case kGenAliasInUse:
            return "Alias already in use";
        case kGenCreate:
            return "Create error";
        case kGenOpen:
            return "Open error";
        case kGenRead:
            return "Read error";
        case kGenWrite:
            return "Write error";
        case kGenCorruption:
            return "Corruption detected";
        case kGenDataType:
            return "Data type error";
        case kGenDataWidth:
            return "Data width error";
        case kGenNotInUse:
            return "Workarea not in use";
        case kGenExclusive:
            return "Exclusive required";
        case kGenReadOnly:
            return "Write not allowed";
        case kGenAppendLock:
            return "Append lock failed";
        default:
            return "";
    }
}

ErrorRecord makeError(std::string subsystem, int genCode, int subCode) {
    ErrorRecord e;
    e.subsystem = std::move(subsystem);
    e.genCode = genCode;
    e.subCode = subCode;
    // The description depends on genCode alone; subCode does not change it.
    e.description = genCodeDescription(genCode);
    return e;
}

ErrorAnswer raiseError(const ErrorRecord& e) {
    // Raising before any handler is set throws instead of returning an answer.
    if (!handler()) throw std::logic_error("run-time error raised with no error handler installed");
    return handler()(e);
}

ErrorHandler setErrorHandler(ErrorHandler h) {
    ErrorHandler before = std::move(handler());
    handler() = std::move(h);
    return before;
}

void unrecoverableFault(int number, const std::string& text) {
    if (faultHandler()) faultHandler()(number, text);
    // _Exit(1) runs no destructors or atexit handlers, and it is reached whenever the fault
    // handler returns.
    std::_Exit(1);
}

FaultHandler setFaultHandler(FaultHandler h) {
    FaultHandler before = std::move(faultHandler());
    faultHandler() = std::move(h);
    return before;
}

}  // namespace velmora::rt
