/*
 * Logs a program error to an HTML file beside the executable, shows it in a stop box and ends the
 * process. installErrorStop must run first: it resets the first-error flag, keeps the executable's
 * folder in the shared state and installs programErrorHandler and writeFaultReport as the
 * handlers. programErrorHandler answers some errors with the default and passes every other one to
 * errorStop. writeFaultReport appends a plain-text report to error.log instead and ends with exit
 * code 1.
 */
#include "player/runtime/error_stop.h"

#include <cstdlib>
#include <memory>

#include "paths/file_names.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/host.h"
#include "player/runtime/settings.h"
#include "player/runtime/text.h"

namespace velmora::rt {

const char* const kErrorLogTitle = "Velmora Kit Errorlog File";
const char* const kKitVersionText = "Velmora Kit 1.00";

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: "
    "#000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: "
    "bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: "
    "110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: "
    "normal;text-transform: none;text-decoration: none;}</style>";

// Shared by every function here; firstError lets a second errorStop, started while the first is
// still closing tables or showing its box, log its entry and then end at once.
struct StopState {
    bool firstError = true;
    std::string folder;  // the executable's folder (paths::folderOf)
};
StopState& state() {
    static StopState s;
    return s;
}

// An empty text also counts as blank, so an empty file name is treated as absent.
bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

// Pads to two digits: 7 gives "07", 12 stays "12".
std::string two(int n) {
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

std::string clockTime(const LocalTime& t) {
    return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
}

// The existing entry of that name in the executable's folder (any letter case), else the name.
std::string inLogFolder(const char* name) {
    std::string path = paths::joinPath(state().folder, name);
    return host().findFile(path).value_or(path);
}

// Opens the log for this entry; null when nothing can be logged. A log that cannot be created
// is reported in a box of its own; one that exists but cannot be written is passed over quietly.
std::unique_ptr<LogFile> openLog() {
    Host& h = host();
    std::string path = paths::joinPath(state().folder, "ErrorLog.htm");
    // An existing log is appended to without a new header; the header is written only when the
    // file is created.
    if (auto existing = h.findFile(path)) return h.openForAppend(*existing);
    std::unique_ptr<LogFile> log = h.createFile(path);
    if (!log) {
        h.showStopBox("Error", "Can`t open errorlog file " + errorLogShownPath());
        return nullptr;
    }
    log->write(std::string("<HTML><HEAD><TITLE>") + kErrorLogTitle + "</TITLE></HEAD>" + kStyle +
               "<BODY>" + kCrLf);
    log->write(std::string("<H1 Align=Center>") + kErrorLogTitle + "<br>" + kKitVersionText +
               "</H1><BR>" + kCrLf);
    log->write(std::string("<HR>") + kCrLf);
    return log;
}

}  // namespace

std::string composeMessage(const ErrorRecord& e) {
    // Severity 0 or 1 is a warning. With severity 2, BASE, 1111, "Argument error", no file name
    // and operation LEN, the message reads "Error BASE/1111  Argument error: LEN".
    std::string m = e.severity > 1 ? "Error " : "Warning ";
    m += e.hasSubsystem ? e.subsystem : "???";
    m += e.hasSubCode ? "/" + std::to_string(e.subCode) : "/???";
    if (e.hasDescription) m += "  " + e.description;
    // A non-blank file name wins over the operation; only one of them is shown.
    if (!blank(e.fileName))
        m += ": " + e.fileName;
    else if (!blank(e.operation))
        m += ": " + e.operation;
    if (e.osCode != 0) m += " (DOS Error " + std::to_string(e.osCode) + ")";
    return m;
}

std::vector<std::string> chainLines() {
    std::vector<std::string> lines;
    const auto& frames = CallStack::frames();
    // Walks from the innermost frame outward: frames MAIN at 12 then LEN give "Called from LEN(0)"
    // before "Called from MAIN(12)".
    for (size_t i = frames.size(); i-- > 0;)
        lines.push_back("Called from " + frames[i].name + "(" + std::to_string(frames[i].line) +
                        ")");
    return lines;
}

ErrorAnswer programErrorHandler(const ErrorRecord& e) {
    // The default answer makes the division yield 0.
    if (e.genCode == kGenZeroDivisor) return ErrorAnswer::Default;
    // OS code 32 on open, or an append lock, passes only where the error allows a default;
    // NETERR(true) then records the failure for the program.
    if ((e.genCode == kGenOpen && e.osCode == 32 && e.canDefault) ||
        (e.genCode == kGenAppendLock && e.canDefault)) {
        NETERR(true);
        return ErrorAnswer::Default;
    }
    errorStop(e);
}

void errorStop(const ErrorRecord& e) {
    Host& h = host();
    std::unique_ptr<LogFile> log = openLog();
    std::string message = composeMessage(e);
    std::vector<std::string> chain = chainLines();
    // The entry is written and the log closed before tables are closed or the box is shown.
    if (log) {
        LocalTime t = h.now();
        log->write("<p class=\"updated\">Date: " + formatDate(t.year, t.month, t.day) +
                   "  Time: " + clockTime(t) + "<BR>" + kCrLf);
        log->write(message + "</p><BR>" + kCrLf);
        for (const auto& line : chain)
            log->write(line + kCrLf + "<BR>" + kCrLf);
        log->write(std::string("<HR>") + kCrLf);
        log->write("</BODY></HTML>");
        log.reset();
    }
    // On a second error the process ends here, after its log entry, without another box.
    if (!state().firstError) h.endProcess(0);
    state().firstError = false;
    h.stopTimersAndHotKeys();
    h.closeAllTables();
    std::string text = message + kCrLf + kCrLf;
    for (const auto& line : chain)
        text += line + kCrLf;
    h.showStopBox("Program Error", text);
    h.endProcess(0);
    std::_Exit(0);  // only reached with a host whose end returns
}

void installErrorStop() {
    state().firstError = true;
    state().folder = paths::folderOf(host().executablePath());
    setErrorHandler(programErrorHandler);
    setFaultHandler(writeFaultReport);
}

std::string errorLogPath() {
    return inLogFolder("ErrorLog.htm");
}
std::string errorLogShownPath() {
    // Upper-cases the folder for the box message only; errorLogPath finds the entry as it exists.
    return paths::joinPath(upperAscii(state().folder), "ErrorLog.htm");
}
std::string faultReportPath() {
    return inLogFolder("error.log");
}

void writeFaultReport(int number, const std::string& text) {
    Host& h = host();
    std::string path = paths::joinPath(state().folder, "error.log");
    std::unique_ptr<LogFile> report;
    // Unlike openLog, a new report gets no header and a file that cannot be opened shows no box.
    if (auto existing = h.findFile(path))
        report = h.openForAppend(*existing);
    else
        report = h.createFile(path);
    if (report) {
        LocalTime t = h.now();
        std::string r = "Application Internal Error - " + h.executablePath() + kCrLf;
        r += "Terminated at: " + std::to_string(t.year) + "." + two(t.month) + "." + two(t.day) +
             " " + clockTime(t) + kCrLf;
        r += std::string("Info: ") + kKitVersionText + kCrLf;
        r += "Unrecoverable error " + std::to_string(number) + ": " + text + kCrLf;
        for (const auto& line : chainLines())
            r += line + kCrLf;
        // Each report ends with a line of 72 dashes.
        r += std::string(72, '-') + kCrLf;
        report->write(r);
        report.reset();
    }
    // Exit code 1, where the error stop ends with 0.
    h.endProcess(1);
    std::_Exit(1);  // only reached with a host whose end returns
}

}  // namespace velmora::rt
