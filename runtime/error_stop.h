// The program's error handler and the error stop.
//
// The handler lets three kinds of error pass, in this order: a zero divisor (the division yields
// 0); an open error with OS code 32 that can default (NETERR is set, the open fails quietly); an
// append-lock failure that can default (likewise). Every other error is the error stop: an entry
// appended to the HTML log "ErrorLog.htm" beside the executable, then, for the first error only,
// the timers and hot keys stopped, all tables closed and the box "Program Error"; the process then
// ends with exit code 0. A second error (one raised during the stop) is logged and ends the
// process at once, without a box; only a write that fails while the stop closes the tables is
// logged and let go (Default), so that a full disk still shows the box of the first error.
//
// The box says in plain words what a write or an open error means for its file (the disk is
// full, the file cannot be written or opened for writing), between the message and the chain.
//
// The log, as bytes (every line ends with CR LF unless said otherwise):
//   header, written once when the file is created:
//     "<HTML><HEAD><TITLE>" title "</TITLE></HEAD>" style "<BODY>"
//     "<H1 Align=Center>" title "<br>" version "</H1><BR>"
//     "<HR>"
//   each entry, appended right behind the "</BODY></HTML>" of the one before:
//     "<p class=\"updated\">Date: " date "  Time: " hh:mm:ss "<BR>"
//     message "</p><BR>"
//     per chain line: chain line, CR LF, "<BR>"
//     "<HR>"
//     "</BODY></HTML>"                       (no line end)
#pragma once

#include <string>
#include <vector>

#include "runtime/error.h"

namespace velmora::rt {

extern const char* const kErrorLogTitle;
extern const char* const kKitVersionText;

// "Error BASE/1003  Variable does not exist: NOME" and the like.
std::string composeMessage(const ErrorRecord& e);

// "Called from NAME(line)" for every active procedure, innermost first.
std::vector<std::string> chainLines();

// The handler's rules; a stopping error does not return.
ErrorAnswer programErrorHandler(const ErrorRecord& e);

// The error stop itself. Never returns.
[[noreturn]] void errorStop(const ErrorRecord& e);

// Whether the first stop is closing the tables now. The table engine then lets no fault of a
// bag end the process (the bags are built anew at the next start).
bool errorStopIsClosingTables();

// The box's plain words for the error: "The disk that holds ARQ.dbf is full: ...", "ARQ.dbf
// cannot be written.", "... cannot be opened for writing: ..."; "" for other errors.
std::string plainWords(const ErrorRecord& e);

// Installs the handler and the fault report, fixes the log paths from the host's executable
// path and sets the first-error flag (the start sequence does it once, after the settings are
// reset; tests call it again to start over).
void installErrorStop();

// The log's path on disk, the path as the "Can`t open errorlog file " box shows it (the real
// folder, in its own letter case), and the fault report's path.
std::string errorLogPath();
std::string errorLogShownPath();
std::string faultReportPath();

// Writes the fault report to "error.log" and ends the process with exit code 1 (the handler that
// installErrorStop() gives unrecoverableFault()).
[[noreturn]] void writeFaultReport(int number, const std::string& text);

}  // namespace velmora::rt
