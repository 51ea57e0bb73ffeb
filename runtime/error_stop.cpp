#include "runtime/error_stop.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "paths/file_names.h"
#include "runtime/call_stack.h"
#include "runtime/host.h"
#include "runtime/settings.h"
#include "runtime/text.h"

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

struct StopState {
    bool firstError = true;
    bool closingTables = false;  // the first stop is closing the tables
    std::string folder;          // the executable's folder (paths::folderOf)
};
StopState& state() {
    static StopState s;
    return s;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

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
// is reported in a box of its own (when `report` is set); one that exists but cannot be written
// is passed over quietly.
std::unique_ptr<LogFile> openLog(bool report) {
    Host& h = host();
    std::string path = paths::joinPath(state().folder, "ErrorLog.htm");
    if (auto existing = h.findFile(path)) return h.openForAppend(*existing);
    std::unique_ptr<LogFile> log = h.createFile(path);
    if (!log) {
        if (report) h.showStopBox("Error", "Can`t open errorlog file " + errorLogShownPath());
        return nullptr;
    }
    log->write(std::string("<HTML><HEAD><TITLE>") + kErrorLogTitle + "</TITLE></HEAD>" + kStyle +
               "<BODY>" + kCrLf);
    log->write(std::string("<H1 Align=Center>") + kErrorLogTitle + "<br>" + kKitVersionText +
               "</H1><BR>" + kCrLf);
    log->write(std::string("<HR>") + kCrLf);
    return log;
}

// Appends one entry for the error to the log: the date-and-time line, the message, the chain.
void logEntry(const std::string& message, const std::vector<std::string>& chain,
              bool reportNoLog = true) {
    std::unique_ptr<LogFile> log = openLog(reportNoLog);
    if (!log) return;
    LocalTime t = host().now();
    log->write("<p class=\"updated\">Date: " + formatDate(t.year, t.month, t.day) +
               "  Time: " + clockTime(t) + "<BR>" + kCrLf);
    log->write(message + "</p><BR>" + kCrLf);
    for (const auto& line : chain)
        log->write(line + kCrLf + "<BR>" + kCrLf);
    log->write(std::string("<HR>") + kCrLf);
    log->write("</BODY></HTML>");
}

}  // namespace

std::string composeMessage(const ErrorRecord& e) {
    std::string m = e.severity > 1 ? "Error " : "Warning ";
    m += e.hasSubsystem ? e.subsystem : "???";
    m += e.hasSubCode ? "/" + std::to_string(e.subCode) : "/???";
    if (e.hasDescription) m += "  " + e.description;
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
    for (size_t i = frames.size(); i-- > 0;)
        lines.push_back("Called from " + frames[i].name + "(" + std::to_string(frames[i].line) +
                        ")");
    return lines;
}

ErrorAnswer programErrorHandler(const ErrorRecord& e) {
    if (e.genCode == kGenZeroDivisor) return ErrorAnswer::Default;
    if ((e.genCode == kGenOpen && e.osCode == 32 && e.canDefault) ||
        (e.genCode == kGenAppendLock && e.canDefault)) {
        NETERR(true);
        return ErrorAnswer::Default;
    }
    // A write that fails while the first stop closes the tables (the disk that was full is full
    // still) is logged, and the closing goes on with the next step: the stop still shows the box
    // of the error that began it.
    if (state().closingTables && e.genCode == kGenWrite) {
        logEntry(composeMessage(e), chainLines(), false);
        return ErrorAnswer::Default;
    }
    errorStop(e);
}

std::string plainWords(const ErrorRecord& e) {
    const std::string& file = e.fileName;
    if (blank(file)) return "";
    if (e.genCode == kGenWrite) {
        if (e.osCode == ENOSPC || e.osCode == EDQUOT)
            return "The disk that holds " + file + " is full: nothing more can be written to it.";
        return file + " cannot be written.";
    }
    if (e.genCode == kGenOpen && e.osCode == 32)
        return file +
               " cannot be opened for writing: it is read-only, or another program holds it.";
    return "";
}

void errorStop(const ErrorRecord& e) {
    Host& h = host();
    std::string message = composeMessage(e);
    std::vector<std::string> chain = chainLines();
    logEntry(message, chain);
    if (!state().firstError) h.endProcess(0);
    state().firstError = false;
    h.stopTimersAndHotKeys();
    {
        // Cleared again also when the closing is cut short (a test's host ends by throwing).
        struct Closing {
            Closing() { state().closingTables = true; }
            ~Closing() { state().closingTables = false; }
        } closing;
        h.closeAllTables();
    }
    std::string text = message + kCrLf + kCrLf;
    const std::string words = plainWords(e);
    if (!words.empty()) text += words + kCrLf + kCrLf;
    for (const auto& line : chain)
        text += line + kCrLf;
    h.showStopBox("Program Error", text);
    h.endProcess(0);
    std::_Exit(0);  // only reached with a host whose end returns
}

bool errorStopIsClosingTables() {
    return state().closingTables;
}

void installErrorStop() {
    state().firstError = true;
    state().closingTables = false;
    state().folder = paths::folderOf(host().executablePath());
    setErrorHandler(programErrorHandler);
    setFaultHandler(writeFaultReport);
}

std::string errorLogPath() {
    return inLogFolder("ErrorLog.htm");
}
std::string errorLogShownPath() {
    return paths::joinPath(state().folder, "ErrorLog.htm");
}
std::string faultReportPath() {
    return inLogFolder("error.log");
}

void writeFaultReport(int number, const std::string& text) {
    Host& h = host();
    std::string path = paths::joinPath(state().folder, "error.log");
    std::unique_ptr<LogFile> report;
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
        r += std::string(72, '-') + kCrLf;
        report->write(r);
        report.reset();
    }
    h.endProcess(1);
    std::_Exit(1);  // only reached with a host whose end returns
}

}  // namespace velmora::rt
