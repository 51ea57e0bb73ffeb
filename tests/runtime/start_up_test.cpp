#include "player/commands/start_up.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>

#include "player/runtime/error_stop.h"
#include "player/runtime/fields.h"
#include "player/runtime/settings.h"
#include "player/runtime/start_settings.h"
#include "player/runtime/variables.h"
#include "player/tables/workarea/commands.h"
#include "tests/runtime/fake_host.h"

namespace velmora::commands {
namespace {

using rt::Value;
using rt::testing::FakeHost;
using rt::testing::ProcessEnded;
using rt::testing::readBytes;
using rt::testing::TempFolder;
using rt::testing::writeBytes;

const std::string kFirstStartFile = std::string("FICHNEW") + std::string(4, '\0') + "\xC3" +
                                    std::string(4, '\0') + "\x1B" + std::string(15, '\0') +
                                    kPlayerTitle + std::string(1, '\0') + "\x1A";

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(bin / "");
        std::filesystem::current_path(work.path());
        host = std::make_unique<FakeHost>(bin.path());
        rt::setHost(host.get());
        rt::resetVariables();
        rt::resetStartSettings();
        rt::CallStack::frames().clear();
        tables::resetWorkAreasForTests();
    }
    void TearDown() override {
        main_.reset();
        rt::resetVariables();
        rt::setHost(nullptr);
        rt::setErrorHandler(nullptr);
        rt::setFaultHandler(nullptr);
        rt::setCloseAllTablesHook(nullptr);
        rt::setFieldSource(nullptr);
        std::filesystem::current_path(previous_);
    }
    // The start sequence and MAIN's first half; the exit code when the program stopped, else -1.
    int start() {
        try {
            runStartSequence();
            // MAIN never returns: its frame stays for the rest of the test.
            main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
            mainFirstHalf(*main_);
        } catch (const ProcessEnded& end) {
            return end.code;
        }
        return -1;
    }
    Value var(const char* name) { return rt::findVariable(name).value_or(Value()); }

    TempFolder work, bin;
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
    EXPECT_EQ(rt::visibleVariables().size(), 5u);
    EXPECT_EQ(rt::SET(rt::kSetDateFormat).text(), "dd/mm/yyyy");
    EXPECT_TRUE(rt::SETCENTURY());
    EXPECT_EQ(tables::RDDSETDEFAULT(), "DBFCDX");
    EXPECT_TRUE(rt::tooltipBalloon());
    EXPECT_EQ(rt::characterSet(), "EN");
    EXPECT_EQ(rt::messageLanguage(), "EN");
    EXPECT_TRUE(host->events.empty());
}

TEST_F(StartUp, ALaterStartOnlyReadsTheSettingsFile) {
    std::string file = kFirstStartFile;
    file.replace(32, 26, "Another text, same length.");
    std::string extra(32, '\0');
    extra.replace(0, 5, "EXTRA");
    extra[11] = '\xCC';
    extra[16] = 1;
    file.insert(file.size() - 1, extra + "\x01");
    writeBytes(work / "tarve3.MEM", file);
    EXPECT_EQ(start(), -1);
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
    int holder = ::open((work / "TARVE3.MEM").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(start(), -1);
    ::close(holder);
    EXPECT_TRUE(rt::NETERR());
    EXPECT_FALSE(var("FICHNEW").logical());
    EXPECT_TRUE(host->events.empty());
    EXPECT_FALSE(std::filesystem::exists(bin / "ErrorLog.htm"));
}

TEST_F(StartUp, ASettingsFileThatCannotBeCreatedStopsTheProgram) {
    std::filesystem::create_directory(work /
                                      "TARVE3.MEM");  // counts as missing, cannot be replaced
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].title, "Program Error");
    EXPECT_EQ(host->boxes[0].text.substr(0, host->boxes[0].text.find('\r')),
              "Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)");
    EXPECT_NE(host->boxes[0].text.find("\r\n\r\nCalled from __MVSAVE(0)\r\nCalled from MAIN("),
              std::string::npos);
    EXPECT_NE(readBytes(bin / "ErrorLog.htm")
                  .find("Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)</p>"),
              std::string::npos);
}

#ifdef VELMORA_EXE
// Runs a copy of the program (so that its log lies in a folder of the test's own) in `folder`.
int runProgram(const std::filesystem::path& exe, const std::filesystem::path& folder,
               const std::string& args = "") {
    std::string command = "cd '" + folder.string() + "' && '" + exe.string() + "' " + args +
                          " </dev/null >/dev/null 2>'" + (folder / "stderr.txt").string() + "'";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, StartsInAnEmptyFolderAndStopsWithTheLogBesideTheExecutable) {
    TempFolder bin, work, blocked;
    std::filesystem::copy_file(VELMORA_EXE, bin / "velmora");
    EXPECT_EQ(runProgram(bin / "velmora", work.path(), "any arguments at all"), 0);
    EXPECT_EQ(readBytes(work / "TARVE3.mem"), kFirstStartFile);

    std::filesystem::create_directory(blocked / "TARVE3.MEM");
    EXPECT_EQ(runProgram(bin / "velmora", blocked.path()), 0);
    std::string log = readBytes(bin / "ErrorLog.htm");
    EXPECT_EQ(log.rfind("<HTML><HEAD><TITLE>", 0), 0u);
    EXPECT_NE(log.find("Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)</p><BR>\r\n"
                       "Called from __MVSAVE(0)\r\n<BR>\r\n"),
              std::string::npos);
    EXPECT_NE(readBytes(blocked / "stderr.txt").find("Program Error"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work / "ErrorLog.htm"));
}
#endif

}  // namespace
}  // namespace velmora::commands
