/*
 * Exercises the stop that installErrorStop puts behind raiseError. The stop stops timers and hot
 * keys, closes the tables, appends an HTML entry to the log beside the executable, shows a
 * "Program Error" box with the message and the chain of frames, and then ends the process;
 * FakeHost turns that end into a ProcessEnded exception. The tests build frames with ProcScope,
 * LibScope and BlockScope, then check the order of the host's recorded events, the box text and
 * the exact log bytes. They also check the errors that pass quietly and set NETERR, and
 * unrecoverableFault, which writes a separate plain-text report and exits with code 1.
 */
#include "runtime/error_stop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/call_stack.h"
#include "runtime/library.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "tests/runtime/fake_host.h"

namespace velmora::rt {
namespace {

using testing::FakeHost;
using testing::ProcessEnded;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

// This header is written once, at the top of a new log. Each entry then ends with
// "</BODY></HTML>", and the next entry is appended directly behind that closing tag.
const std::string kHeader =
    "<HTML><HEAD><TITLE>Velmora Kit Errorlog File</TITLE></HEAD><style> body{ font-family: "
    "sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}h1{font-family: "
    "sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: "
    "#f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: "
    "110%;}.normaltext{font-family: "
    "sans-serif;font-size: 100%;color: #000000;font-weight: normal;text-transform: "
    "none;text-decoration: "
    "none;}</style><BODY>\r\n"
    "<H1 Align=Center>Velmora Kit Errorlog File<br>Velmora Kit 1.00</H1><BR>\r\n"
    "<HR>\r\n";

class ErrorStop : public ::testing::Test {
  protected:
    // Each test starts with the executable in the scratch folder, so the log lands in that folder.
    void SetUp() override { start(folder.path()); }
    // Host, handlers, frames and settings are process-wide. Clearing them here keeps one test's
    // stop from reaching the next.
    void TearDown() override {
        setHost(nullptr);
        setErrorHandler(nullptr);
        setFaultHandler(nullptr);
        CallStack::frames().clear();
        resetSettings();
    }
    // A fresh process whose executable lies in exeFolder, after MAIN's date format step.
    void start(const std::filesystem::path& exeFolder) {
        // Each call gets a new FakeHost, so events, boxes and the clock begin empty. The loops
        // that call start once per case rely on this.
        host = std::make_unique<FakeHost>(exeFolder);
        setHost(host.get());
        resetSettings();
        // Century on and the dd/mm/yyyy format shape the "Date:" line of each log entry.
        SETCENTURY(Value("ON"));
        SET(kSetDateFormat, Value("dd/mm/yyyy"));
        CallStack::frames().clear();
        // The stop is reinstalled on every start, as a new process would do.
        installErrorStop();
    }
    // Raises e; the exit code of the stop, or -1 when the handler let the operation go on.
    int raise(const ErrorRecord& e) {
        try {
            // When the stop ends the process, ProcessEnded leaves raiseError. A normal return
            // means the handler let the operation continue.
            raiseError(e);
        } catch (const ProcessEnded& end) {
            return end.code;
        }
        return -1;
    }
    // This is the name the stop gives a new log. AnExistingLogIsFoundWhateverItsLetterCase shows
    // that an existing file named in another letter case is used instead.
    std::filesystem::path log() const { return folder / "ErrorLog.htm"; }

    ScratchFolder folder;
    std::unique_ptr<FakeHost> host;
};

// An open failure with a file name and OS code 2 that allows retry and default. Allowing a default
// does not keep it from stopping, unlike the OS code 32 variant further down.
ErrorRecord missingTable() {
    ErrorRecord e = makeError("DBFCDX", kGenOpen, 1001);
    e.fileName = "ARQ.dbf";
    e.osCode = 2;
    e.canRetry = e.canDefault = true;
    return e;
}

TEST_F(ErrorStop, TwoStopsWriteTheHeaderOnceAndAppendBehindTheLastEntry) {
    {
        ProcScope main("MAIN", FrameKind::Command, 31);
        ProcScope form("FORM_1X", FrameKind::Command, 210);
        ProcScope open("OPENBASEX", FrameKind::Command, 14);
        LibScope use("DBUSEAREA");
        EXPECT_EQ(raise(missingTable()), 0);
    }
    // Timers and tables are dealt with before the box, and the stop exits with code 0.
    EXPECT_EQ(host->events,
              (std::vector<std::string>{"timers", "close", "box:Program Error", "exit:0"}));
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(
        host->boxes[0].text,
        "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)\r\n\r\n"
        "Called from DBUSEAREA(0)\r\nCalled from OPENBASEX(14)\r\nCalled from FORM_1X(210)\r\n"
        "Called from MAIN(31)\r\n");

    // The entry repeats the message and then the chain, each line followed by "<BR>", then a rule
    // and the closing tags. Its date and time come from FakeHost's default clock.
    std::string first =
        "<p class=\"updated\">Date: 05/03/2010  Time: 14:03:09<BR>\r\n"
        "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)</p><BR>\r\n"
        "Called from DBUSEAREA(0)\r\n<BR>\r\n"
        "Called from OPENBASEX(14)\r\n<BR>\r\n"
        "Called from FORM_1X(210)\r\n<BR>\r\n"
        "Called from MAIN(31)\r\n<BR>\r\n"
        "<HR>\r\n"
        "</BODY></HTML>";
    EXPECT_EQ(readBytes(log()), kHeader + first);

    // The next run of the program stops on the marquee's LEN.
    start(folder.path());
    // A clock set on the new host shows up in the second entry's Date and Time fields.
    host->clock = LocalTime{2024, 12, 31, 23, 59, 58};
    {
        ProcScope main("MAIN", FrameKind::Command, 31);
        // A block's frame is named "(b)" plus its procedure and keeps the closure's line.
        BlockScope block(Closure{"FORM_1X", 180, {}});
        ProcScope effect("EFEITO_ABERTURA", FrameKind::Command, 9);
        EXPECT_EQ(raise([] {
                      ErrorRecord e = makeError("BASE", kGenArgument, 1111);
                      e.operation = "LEN";
                      return e;
                  }()),
                  0);
    }
    std::string second =
        "<p class=\"updated\">Date: 31/12/2024  Time: 23:59:58<BR>\r\n"
        "Error BASE/1111  Argument error: LEN</p><BR>\r\n"
        "Called from EFEITO_ABERTURA(9)\r\n<BR>\r\n"
        "Called from (b)FORM_1X(180)\r\n<BR>\r\n"
        "Called from MAIN(31)\r\n<BR>\r\n"
        "<HR>\r\n"
        "</BODY></HTML>";
    EXPECT_EQ(readBytes(log()), kHeader + first + second);
}

TEST_F(ErrorStop, TheMarqueesLengthErrorNamesLenFirst) {
    ProcScope main("MAIN", FrameKind::Command, 31);
    ProcScope effect("EFEITO_ABERTURA", FrameKind::Command, 12);
    int code = -1;
    try {
        // Called from another function than the one that made the frames, so that the call
        // leaves their lines as they were made.
        [] { LEN(Value(false)); }();
    } catch (const ProcessEnded& end) {
        code = end.code;
    }
    EXPECT_EQ(code, 0);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text,
              "Error BASE/1111  Argument error: LEN\r\n\r\n"
              "Called from LEN(0)\r\nCalled from EFEITO_ABERTURA(12)\r\nCalled from MAIN(31)\r\n");
}

TEST_F(ErrorStop, AReadOnlyLogIsLeftAsItIsAndNothingIsSaid) {
    writeBytes(log(), "old log");
    // FakeHost refuses the append. The stop leaves the old bytes untouched and shows no extra box,
    // unlike a log that cannot be created.
    host->refuseAppend = true;
    EXPECT_EQ(raise(missingTable()), 0);
    EXPECT_EQ(readBytes(log()), "old log");
    EXPECT_EQ(host->events,
              (std::vector<std::string>{"timers", "close", "box:Program Error", "exit:0"}));
}

TEST_F(ErrorStop, ALogThatIsAFolderCannotBeWrittenEither) {
    // A folder standing where the log should be cannot be written, and unlike a refused create it
    // brings no "box:Error".
    std::filesystem::create_directory(log());
    EXPECT_EQ(raise(missingTable()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(log()));
    EXPECT_EQ(host->events,
              (std::vector<std::string>{"timers", "close", "box:Program Error", "exit:0"}));
}

TEST_F(ErrorStop, ALogFolderThatCannotBeWrittenIsReportedBeforeTheProgramErrorBox) {
    // Two ways the log cannot be created: an executable folder whose parents do not exist, and a
    // create that FakeHost refuses in a folder that does exist.
    for (bool realFolder : {true, false}) {
        SCOPED_TRACE(realFolder ? "missing folder" : "refused create");
        std::filesystem::path exeFolder = realFolder ? folder / "Gone/Bin" : folder.path();
        start(exeFolder);
        host->refuseCreate = !realFolder;
        EXPECT_EQ(raise(missingTable()), 0);
        // The "Error" box comes first, before timers and tables are touched; after it the stop
        // goes on as usual.
        EXPECT_EQ(host->events, (std::vector<std::string>{"box:Error", "timers", "close",
                                                          "box:Program Error", "exit:0"}));
        EXPECT_EQ(host->boxes[0].text,
                  "Can`t open errorlog file " + exeFolder.string() + "/ErrorLog.htm");
        EXPECT_EQ(host->boxes[0].title, "Error");
        // Neither case leaves a partial log behind.
        EXPECT_FALSE(std::filesystem::exists(exeFolder / "ErrorLog.htm"));
    }
}

// While the stop closes the tables, a write that fails (the full disk is full still) is logged
// as a further entry and the stop goes on to the box of the first error; any other error there
// is logged and ends the process at once, without a box.
TEST_F(ErrorStop, AnErrorWhileClosingTheTablesIsLoggedTooOnlyAWriteErrorKeepsTheBox) {
    struct Case {
        int genCode, subCode;
        const char* message;
        std::vector<std::string> events;
    } cases[] = {
        {kGenWrite,
         1011,
         "Error DBFCDX/1011  Write error: SINGLE.dbf (DOS Error 28)",
         {"timers", "close", "box:Program Error", "exit:0"}},
        {kGenRead,
         1010,
         "Error DBFCDX/1010  Read error: SINGLE.dbf (DOS Error 28)",
         {"timers", "close", "exit:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::filesystem::remove(log());
        start(folder.path());
        // This hook runs inside the stop's own closeAllTables, so the second raiseError arrives
        // while the first stop is still under way.
        host->onCloseAllTables = [&] {
            LibScope close("DBCLOSEALL");
            ErrorRecord e = makeError("DBFCDX", c.genCode, c.subCode);
            e.fileName = "SINGLE.dbf";
            e.osCode = 28;
            // For the write error, the nested raise returns Default and the close goes on. For the
            // read error, the stop ends the process inside this call, so this expectation is never
            // reached.
            EXPECT_EQ(raiseError(e), ErrorAnswer::Default);  // a write error only
        };
        ProcScope main("MAIN", FrameKind::Command, 31);
        EXPECT_EQ(raise(missingTable()), 0);
        EXPECT_EQ(host->events, c.events);
        if (c.genCode == kGenWrite) {
            ASSERT_EQ(host->boxes.size(), 1u);
            EXPECT_EQ(host->boxes[0].text.substr(0, host->boxes[0].text.find("\r\n")),
                      "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)");
        } else {
            EXPECT_TRUE(host->boxes.empty());
        }
        std::string content = readBytes(log());
        // The header appears only once, at offset 0, because the nested entry is appended to the
        // log the first stop already made.
        EXPECT_EQ(content.find(kHeader), 0u);
        EXPECT_EQ(content.find(kHeader, 1), std::string::npos);
        size_t first = content.find("Open error: ARQ.dbf (DOS Error 2)</p>");
        // The nested entry comes right after the first entry's closing tags. Its chain holds only
        // the frames open at the nested raise: DBCLOSEALL and MAIN.
        size_t second = content.find(
            "</BODY></HTML><p class=\"updated\">Date: 05/03/2010  Time: 14:03:09<BR>\r\n" +
            std::string(c.message) +
            "</p><BR>\r\n"
            "Called from DBCLOSEALL(0)\r\n<BR>\r\nCalled from MAIN(31)\r\n<BR>\r\n");
        EXPECT_NE(first, std::string::npos);
        EXPECT_NE(second, std::string::npos);
        EXPECT_LT(first, second);
        CallStack::frames().clear();
    }
}

// The box says in plain words what a write or open error means for its file, between the
// message and the chain; the log keeps the message and the chain alone.
TEST_F(ErrorStop, TheBoxSaysInPlainWordsWhyAFileCouldNotBeWritten) {
    struct Case {
        int genCode, subCode, osCode;
        // An empty string marks an error for which the box adds no words.
        const char* words;  // "" for none
    } cases[] = {
        {kGenWrite, 1011, 28,
         "The disk that holds SINGLE.dbf is full: nothing more can be written to it."},
        {kGenWrite, 1011, 5, "SINGLE.dbf cannot be written."},
        {kGenOpen, 1001, 32,
         "SINGLE.dbf cannot be opened for writing: it is read-only, or another program holds it."},
        {kGenOpen, 1001, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::filesystem::remove(log());
        start(folder.path());
        ErrorRecord e = makeError("DBFCDX", c.genCode, c.subCode);
        e.fileName = "SINGLE.dbf";
        e.osCode = c.osCode;
        ProcScope main("MAIN", FrameKind::Command, 31);
        EXPECT_EQ(raise(e), 0);
        ASSERT_EQ(host->boxes.size(), 1u);
        // The plain words get a blank line of their own between the message and the chain. When
        // there are none, the message's blank line leads straight into the chain.
        const std::string words = *c.words ? std::string(c.words) + "\r\n\r\n" : "";
        EXPECT_EQ(host->boxes[0].text,
                  composeMessage(e) + "\r\n\r\n" + words + "Called from MAIN(31)\r\n");
        if (*c.words) {
            // The words belong to the box only, so the log must not contain them.
            EXPECT_EQ(readBytes(log()).find(c.words), std::string::npos);
        }
        CallStack::frames().clear();
    }
}

TEST_F(ErrorStop, AnExistingLogIsFoundWhateverItsLetterCase) {
    // The existing log's name differs from ErrorLog.htm only in letter case. The stop appends to
    // this file instead of creating a second one.
    writeBytes(folder / "errorlog.HTM", "<HTML></BODY></HTML>");
    EXPECT_EQ(raise(missingTable()), 0);
    EXPECT_FALSE(std::filesystem::exists(log()));
    // rfind at 0 checks that the file starts with its old bytes followed directly by the new
    // entry, with no header added.
    EXPECT_EQ(
        readBytes(folder / "errorlog.HTM").rfind("<HTML></BODY></HTML><p class=\"updated\">", 0),
        0u);
}

TEST_F(ErrorStop, ThreeKindsOfErrorPassWithoutALogEntry) {
    // A zero divisor yields 0.
    Value q = divide(Value::integer(7), Value::integer(0));
    ASSERT_TRUE(q.isNumber());
    EXPECT_EQ(q.number().value, 0);
    // The 7/2 check shows that division keeps the fraction, so the 0 above comes from the
    // zero-divisor rule and not from integer division.
    EXPECT_EQ(divide(Value::integer(7), Value::integer(2)).number().value, 3.5);

    // An open refused with OS code 32 fails quietly and sets NETERR.
    ErrorRecord held = missingTable();
    // Same record as missingTable except for OS code 32. With canDefault set, it is answered
    // Default and only sets NETERR.
    held.osCode = 32;
    EXPECT_FALSE(NETERR());
    EXPECT_EQ(raiseError(held), ErrorAnswer::Default);
    EXPECT_TRUE(NETERR());

    // An append lock that failed, likewise.
    NETERR(false);
    ErrorRecord lock = makeError("DBFCDX", kGenAppendLock, 1024);
    lock.canDefault = true;
    EXPECT_EQ(raiseError(lock), ErrorAnswer::Default);
    EXPECT_TRUE(NETERR());

    // Neither quiet case reaches the stop: no host events and no log.
    EXPECT_TRUE(host->events.empty());
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(ErrorStop, OpenAndLockErrorsThatCannotDefaultOrHaveOtherCodesStop) {
    ErrorRecord heldNoDefault = missingTable();
    heldNoDefault.osCode = 32;
    heldNoDefault.canDefault = false;
    ErrorRecord lockNoDefault = makeError("DBFCDX", kGenAppendLock, 1024);
    ErrorRecord createHeld = makeError("BASE", kGenCreate, 2006);
    createHeld.osCode = 32;
    createHeld.canDefault = true;
    // Each of these stops the process without setting NETERR: OS code 2, code 32 without a
    // default, a lock without a default, and a create with code 32. start runs per record because
    // each stop ends the process.
    for (const ErrorRecord& e : {missingTable(), heldNoDefault, lockNoDefault, createHeld}) {
        SCOPED_TRACE(composeMessage(e));
        start(folder.path());
        EXPECT_EQ(raise(e), 0);
        EXPECT_FALSE(NETERR());
    }
}

TEST_F(ErrorStop, AFaultWritesTheFaultReportAndEndsWithCodeOne) {
    ProcScope main("MAIN", FrameKind::Command, 31);
    LibScope build("ORDCREATE");
    int code = -1;
    try {
        // A fault skips the stop's closing steps, so only "exit:1" is recorded, with no timers,
        // close or box.
        unrecoverableFault(9302, "Sort file cannot be written");
    } catch (const ProcessEnded& end) {
        code = end.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(host->events, (std::vector<std::string>{"exit:1"}));
    // The fault report is plain text in the executable's folder. It names the host's executable
    // path, uses a dotted date and time, and ends with a line of 72 dashes.
    EXPECT_EQ(readBytes(folder / "error.log"),
              "Application Internal Error - " + (folder / "velmora").string() +
                  "\r\n"
                  "Terminated at: 2010.03.05 14:03:09\r\n"
                  "Info: Velmora Kit 1.00\r\n"
                  "Unrecoverable error 9302: Sort file cannot be written\r\n"
                  "Called from ORDCREATE(0)\r\n"
                  "Called from MAIN(31)\r\n" +
                  std::string(72, '-') + "\r\n");
    // A fault writes no HTML log entry.
    EXPECT_FALSE(std::filesystem::exists(log()));
}

}  // namespace
}  // namespace velmora::rt
