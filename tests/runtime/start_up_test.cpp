/*
 * Drives the start sequence and MAIN's first half against a FakeHost, with the working folder set
 * to a scratch folder. It then checks the settings file TARVE3 on disk, the variables restored
 * from it, the start settings and what the host recorded. Cases cover a first start writing the
 * file, a later start only reading it, a folder bearing the file's name, a file locked by another
 * process and a file that cannot be created. When VELMORA_EXE is defined, further tests fork and
 * run a copy of the real program, comparing exit code, settings, standard error and log across
 * argument lists. SetUp sets the global runtime state and TearDown undoes it.
 */
#include "commands/start_up.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

#include "runtime/error_stop.h"
#include "runtime/fields.h"
#include "runtime/settings.h"
#include "runtime/start_settings.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"
#include "tests/runtime/fake_host.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::commands {
namespace {

using rt::Value;
using rt::testing::FakeHost;
using rt::testing::ProcessEnded;
using rt::testing::readBytes;
using rt::testing::ScratchFolder;
using rt::testing::writeBytes;

// These are the exact bytes a first start writes, with kPlayerTitle beginning at offset 32 (7 + 4
// + 1 + 4 + 1 + 15); later tests splice their own text over it there.
const std::string kFirstStartFile = std::string("FICHNEW") + std::string(4, '\0') + "\xC3" +
                                    std::string(4, '\0') + "\x1B" + std::string(15, '\0') +
                                    kPlayerTitle + std::string(1, '\0') + "\x1A";

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old working folder is kept so TearDown can restore it; later tests would otherwise
        // run inside a removed scratch folder.
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(bin / "");
        // The settings file is sought in the working folder, which is why every check reads it
        // under work.
        std::filesystem::current_path(work.path());
        host = std::make_unique<FakeHost>(bin.path());
        rt::setHost(host.get());
        rt::resetVariables();
        rt::resetStartSettings();
        rt::CallStack::frames().clear();
        // Tables left open by an earlier test would otherwise still sit in the work areas.
        tables::testing::emptyWorkAreas();
    }
    void TearDown() override {
        // MAIN's frame is dropped first, while the host and variables it was opened under are
        // still in place.
        main_.reset();
        rt::resetVariables();
        rt::setHost(nullptr);
        // Any hooks the start sequence installed are cleared so the next test begins without them.
        rt::setErrorHandler(nullptr);
        rt::setFaultHandler(nullptr);
        rt::setCloseAllTablesHook(nullptr);
        rt::setFieldSource(nullptr);
        std::filesystem::current_path(previous_);
    }
    // The start sequence and MAIN's first half; the exit code when the program stopped, else -1.
    int start() {
        try {
            // When the program stops, FakeHost::endProcess throws ProcessEnded, and its code
            // becomes the result.
            runStartSequence();
            // MAIN never returns: its frame stays for the rest of the test.
            main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
            mainFirstHalf(*main_);
        } catch (const ProcessEnded& end) {
            return end.code;
        }
        return -1;
    }
    // A missing variable reads as an empty Value, so its text is empty and its logical false.
    Value var(const char* name) { return rt::findVariable(name).value_or(Value()); }

    ScratchFolder work, bin;
    std::unique_ptr<FakeHost> host;

  private:
    std::filesystem::path previous_;
    std::unique_ptr<rt::ProcScope> main_;
};

TEST_F(StartUp, FirstStartWritesTheSettingsFileAndReadsTheTitleBack) {
    EXPECT_EQ(start(), -1);
    EXPECT_EQ(readBytes(work / "TARVE3.mem"), kFirstStartFile);
    EXPECT_EQ(var("FICHNEW").text(), kPlayerTitle);
    EXPECT_EQ(var("NCT").number().value, 1);
    EXPECT_EQ(var("NCTEFEITO").number().value, 0);
    EXPECT_EQ(var("CDESCEFEITO").text(), "");
    EXPECT_FALSE(var("CFILED").logical());
    // The five variables checked above are the only ones visible after a first start.
    EXPECT_EQ(rt::visibleVariables().size(), 5u);
    EXPECT_EQ(rt::SET(rt::kSetDateFormat).text(), "dd/mm/yyyy");
    EXPECT_TRUE(rt::SETCENTURY());
    EXPECT_EQ(tables::RDDSETDEFAULT(), "DBFCDX");
    EXPECT_TRUE(rt::tooltipBalloon());
    EXPECT_EQ(rt::characterSet(), "EN");
    EXPECT_EQ(rt::messageLanguage(), "EN");
    // No box, timer stop, table close or process end happened.
    EXPECT_TRUE(host->events.empty());
}

TEST_F(StartUp, ALaterStartOnlyReadsTheSettingsFile) {
    std::string file = kFirstStartFile;
    // Replacing 26 bytes with 26 bytes keeps every record length and offset in the file unchanged.
    file.replace(32, 26, "Another text, same length.");
    // A 32-byte record for a variable EXTRA is built and inserted, with one byte after it, just
    // before the file's last byte, so the start reads it as one more variable.
    std::string extra(32, '\0');
    extra.replace(0, 5, "EXTRA");
    extra[11] = '\xCC';
    extra[16] = 1;
    file.insert(file.size() - 1, extra + "\x01");
    // The mixed-case name shows the file is found in any letter case; the check on TARVE3.mem
    // below confirms no second file was made.
    writeBytes(work / "tarve3.MEM", file);
    EXPECT_EQ(start(), -1);
    // The file is byte for byte as written: a later start only reads it.
    EXPECT_EQ(readBytes(work / "tarve3.MEM"), file);
    EXPECT_FALSE(std::filesystem::exists(work / "TARVE3.mem"));
    EXPECT_EQ(var("FICHNEW").text(), "Another text, same length.");
    EXPECT_TRUE(var("EXTRA").logical());  // a command-local variable of MAIN
}

TEST_F(StartUp, AFolderOfTheSettingsFilesNameLeavesTheFileBesideItAlone) {
    // FILE is asked for TARVE3.MEM, the save and the restore for TARVE3.mem: all three decide
    // on the plain file, so the user's text is neither overwritten nor missed.
    std::filesystem::create_directory(work / "TARVE3.MEM");
    std::string file = kFirstStartFile;
    file.replace(32, 26, "The user's own song text.!");
    writeBytes(work / "TARVE3.mem", file);
    EXPECT_EQ(start(), -1);
    EXPECT_EQ(readBytes(work / "TARVE3.mem"), file);
    EXPECT_EQ(var("FICHNEW").text(), "The user's own song text.!");
    EXPECT_TRUE(host->events.empty());
}

TEST_F(StartUp, ASettingsFileHeldByAnotherProgramFailsQuietly) {
    writeBytes(work / "TARVE3.MEM", kFirstStartFile);
    // A separate descriptor holding an exclusive flock stands in for another program that has the
    // file open.
    int holder = ::open((work / "TARVE3.MEM").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(start(), -1);
    ::close(holder);
    // The start goes on without stopping; NETERR is raised and nothing is restored from the file.
    EXPECT_TRUE(rt::NETERR());
    EXPECT_FALSE(var("FICHNEW").logical());
    EXPECT_TRUE(host->events.empty());
    // Failing quietly means no error log is written either.
    EXPECT_FALSE(std::filesystem::exists(bin / "ErrorLog.htm"));
}

TEST_F(StartUp, ASettingsFileThatCannotBeCreatedStopsTheProgram) {
    std::filesystem::create_directory(work /
                                      "TARVE3.MEM");  // counts as missing, cannot be replaced
    // The error stop shows its box and then ends the process with code 0.
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].title, "Program Error");
    // Only the box's first line, up to its first CR, is compared; the call chain follows it.
    EXPECT_EQ(host->boxes[0].text.substr(0, host->boxes[0].text.find('\r')),
              "Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)");
    // The chain shows the save running under MAIN, which is the step that failed.
    EXPECT_NE(host->boxes[0].text.find("\r\n\r\nCalled from __MVSAVE(0)\r\nCalled from MAIN("),
              std::string::npos);
    EXPECT_NE(readBytes(bin / "ErrorLog.htm")
                  .find("Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)</p>"),
              std::string::npos);
}

#ifdef VELMORA_EXE
// Runs a copy of the program (so that its log lies in a folder of the test's own) in `folder`
// with the arguments, on the offscreen platform; its standard error goes to stderr.txt there.
int runProgram(const std::filesystem::path& exe, const std::filesystem::path& folder,
               const std::vector<std::string>& args = {}) {
    // The pointers point into name and copies, which outlive the execv call; the trailing null
    // ends the list as execv requires.
    std::vector<char*> argv;
    std::string name = exe.string();
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string err = (folder / "stderr.txt").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        // In the child, stdin and stdout go to /dev/null and stderr to the file; a setup failure
        // exits 126 and a failed execv exits 127, so neither case can pass as the program's own
        // code.
        int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
        int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || errFd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0), ::dup2(out, 1), ::dup2(errFd, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork or wait gives -1; a signal gives 128 plus its number, so a crash never looks
    // like a clean exit.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What one start leaves: its exit code, the settings file, what it said on standard error and
// the error log's entry without its date-and-time line.
struct StartResult {
    int code = -1;
    std::string settings, said, logged;
    // The defaulted comparison covers all four fields, so one EXPECT_EQ compares two whole starts.
    bool operator==(const StartResult&) const = default;
    // Only the settings' size is printed, since the file holds raw bytes.
    friend void PrintTo(const StartResult& r, std::ostream* os) {
        *os << "exit code " << r.code << ", " << r.settings.size() << " bytes of settings, said:\n"
            << r.said << "\nlogged:\n"
            << r.logged;
    }
};

StartResult startIn(const std::filesystem::path& bin, const std::vector<std::string>& args) {
    // Each start gets a fresh, empty working folder, and the old log beside the executable is
    // removed so the result holds this start's entry alone.
    ScratchFolder work;
    std::filesystem::remove(bin / "ErrorLog.htm");
    StartResult r;
    r.code = runProgram(bin / "velmora", work.path(), args);
    r.settings = readBytes(work / "TARVE3.mem");
    r.said = readBytes(work / "stderr.txt");
    r.logged = readBytes(bin / "ErrorLog.htm");
    // The date line is cut up to its newline so starts made at different moments still compare
    // equal.
    size_t date = r.logged.find("<p class=\"updated\">Date: ");
    if (date != std::string::npos) r.logged.erase(date, r.logged.find('\n', date) - date);
    return r;
}

// The window layer's own options among others; a hundred arguments of random bytes beside them.
std::vector<std::string> randomArguments(uint32_t seed) {
    // Options and the values some of them take are listed as separate entries, so a value may land
    // after any option or none.
    static const char* const kLayerOptions[] = {"-platform",
                                                "nope",
                                                "-reverse",
                                                "-style",
                                                "fusion",
                                                "-stylesheet",
                                                "x.qss",
                                                "-session",
                                                "s",
                                                "-display",
                                                ":9",
                                                "-name",
                                                "-qwindowgeometry",
                                                "1x1+0+0",
                                                "-font",
                                                "-widgetcount",
                                                "-nograb",
                                                "--",
                                                "-plugin",
                                                "evdevkeyboard"};
    std::mt19937 rng(seed);
    std::vector<std::string> args;
    for (int i = 0; i < 100; ++i) {
        // Each argument is equally likely to be a layer option or 1 to 20 random bytes from 1 to
        // 255; zero is left out because an argument ends at its first NUL.
        if (rng() % 2 == 0) {
            args.push_back(kLayerOptions[rng() % std::size(kLayerOptions)]);
            continue;
        }
        std::string a(1 + rng() % 20, ' ');
        for (char& c : a)
            c = static_cast<char>(1 + rng() % 255);
        args.push_back(a);
    }
    return args;
}

// Started in an empty folder the program writes the settings file and stops on the missing path
// table; whatever its arguments, it does exactly that.
TEST(Program, ArgumentsChangeNothing) {
    ScratchFolder bin;
    std::filesystem::copy_file(VELMORA_EXE, bin / "velmora");
    const StartResult plain = startIn(bin.path(), {});
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.settings, kFirstStartFile);
    EXPECT_NE(plain.said.find("Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)"),
              std::string::npos);
    EXPECT_NE(plain.logged.find("Called from OPENBASEX("), std::string::npos);

    // The seed defaults to 15 and can be set through VELMORA_SEED, and it is printed so a failing
    // random case can be run again.
    uint32_t seed = 15;
    if (const char* s = std::getenv("VELMORA_SEED")) seed = std::strtoul(s, nullptr, 10);
    std::cout << "seed " << seed << " (replay with VELMORA_SEED=" << seed << ")\n";
    const std::vector<std::vector<std::string>> cases = {
        {"-platform", "nope"},
        {"-reverse"},
        {"-style", "windows", "-stylesheet", "missing.qss"},
        randomArguments(seed)};
    for (const auto& args : cases) {
        // The random case is told apart by its 100 arguments, since the fixed lists are short.
        SCOPED_TRACE(args.size() == 100 ? "random" : args[0]);
        // Every argument list must leave exactly what the plain start left, field by field.
        EXPECT_EQ(startIn(bin.path(), args), plain);
    }
}

TEST(Program, StartsInAnEmptyFolderAndStopsWithTheLogBesideTheExecutable) {
    ScratchFolder bin, work, blocked;
    std::filesystem::copy_file(VELMORA_EXE, bin / "velmora");
    // In an empty folder the program writes the settings file, stops on the missing table and
    // exits with 0.
    EXPECT_EQ(runProgram(bin / "velmora", work.path()), 0);
    EXPECT_EQ(readBytes(work / "TARVE3.mem"), kFirstStartFile);

    // A folder of the settings file's name stops the file from being created.
    std::filesystem::create_directory(blocked / "TARVE3.MEM");
    EXPECT_EQ(runProgram(bin / "velmora", blocked.path()), 0);
    std::string log = readBytes(bin / "ErrorLog.htm");
    EXPECT_EQ(log.rfind("<HTML><HEAD><TITLE>", 0), 0u);
    EXPECT_NE(log.find("Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)</p><BR>\r\n"
                       "Called from __MVSAVE(0)\r\n<BR>\r\n"),
              std::string::npos);
    EXPECT_NE(readBytes(blocked / "stderr.txt").find("Program Error"), std::string::npos);
    // The log lies beside the executable, never in the working folder.
    EXPECT_FALSE(std::filesystem::exists(work / "ErrorLog.htm"));
}
#endif

}  // namespace
}  // namespace velmora::commands
