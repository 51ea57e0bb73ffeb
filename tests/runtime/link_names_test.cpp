// Every file the program writes (the settings file, the index files, the error log, the fault
// report) with a symbolic link at its name: a dangling link, a link to an existing file and a link
// loop, each in two letter cases. Whatever the link, what it points to is never created, written
// or changed: the run stops with the error the program gives for a file it cannot create or
// write, or goes on with a plain file of its own where the old entry was deleted first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/song_tables.h"
#include "commands/start_up.h"
#include "paths/letter_case.h"
#include "runtime/error_stop.h"
#include "runtime/fields.h"
#include "runtime/settings.h"
#include "runtime/start_settings.h"
#include "runtime/variables.h"
#include "tables/dbf/create_table.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
#include "tests/runtime/fake_host.h"
#include "tests/support/engine_start.h"

namespace velmora::commands {
namespace {

namespace fs = std::filesystem;
using rt::testing::FakeHost;
using rt::testing::ProcessEnded;
using rt::testing::readBytes;
using rt::testing::ScratchFolder;
using rt::testing::writeBytes;

enum class Link { Dangling, ToFile, Loop };

const char* nameOf(Link l) {
    return l == Link::Dangling ? "dangling" : l == Link::ToFile ? "to a file" : "loop";
}

// Where the name lies and how the run meets it.
enum class Place {
    Settings,  // the working folder's TARVE3.MEM, written at a first start
    Index,     // an index file, deleted and built anew by OPENBASEX
    ErrorLog,  // the error log beside the executable, appended to by the error stop
    Fault,     // the fault report beside the executable
};

struct Case {
    Place place;
    const char* name;  // the link's name, in the letter case the folder holds it
};

bool isLink(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
// True when the folder's only entry of that name, in any letter case, is a plain file.
bool onlyPlainFileNamed(const fs::path& folder, const std::string& name) {
    int plain = 0, other = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (!paths::equalsNoCase(e.path().filename().string(), name)) continue;
        struct stat st;
        (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) ? plain : other)++;
    }
    return plain == 1 && other == 0;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LinkedNames : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(work.path());
        host = std::make_unique<FakeHost>(bin.path());
        velmora::testing::startEngine(host.get());
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tables::dbf::createTable(t, {{"NOME", 'C', 40, 0}}, error)) << error;
    }
    void TearDown() override {
        main_.reset();
        velmora::testing::stopEngine();
        fs::current_path(previous_);
    }

    // The start up to the main window, then OPENBASEX, as the program runs them; a fault instead
    // of OPENBASEX for the fault report. The exit code when the run ended, else -1.
    int run(Place place) {
        try {
            runStartSequence();
            main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
            mainFirstHalf(*main_);
            if (place == Place::Fault) rt::unrecoverableFault(9301, "Sort file write error");
            OPENBASEX();
            tables::DBCLOSEALL();
        } catch (const ProcessEnded& end) {
            return end.code;
        }
        return -1;
    }

    ScratchFolder work, bin, elsewhere;
    std::unique_ptr<FakeHost> host;

  private:
    fs::path previous_;
    std::unique_ptr<rt::ProcScope> main_;
};

TEST_P(LinkedNames, TheLinksTargetIsNeverTouched) {
    const Case c = GetParam();
    const bool inBin = c.place == Place::ErrorLog || c.place == Place::Fault;
    const fs::path folder = inBin ? bin.path() : work.path();
    const fs::path at = folder / c.name;
    const fs::path target = elsewhere / "victim";
    const std::string precious = "precious bytes\n";
    // The error log's case needs an error: the name table is missing.
    if (c.place == Place::ErrorLog) fs::remove(work / "SINGLE.DBF");

    for (Link link : {Link::Dangling, Link::ToFile, Link::Loop}) {
        SCOPED_TRACE(std::string(c.name) + ", " + nameOf(link));
        fs::remove(at);
        fs::remove(folder / "other");
        fs::remove(target);
        fs::remove(work / "TARVE3.MEM");
        fs::remove(bin / "ErrorLog.htm");
        host->boxes.clear();
        switch (link) {
            case Link::Dangling:
                fs::create_symlink(target, at);
                break;
            case Link::ToFile:
                writeBytes(target, precious);
                fs::create_symlink(target, at);
                break;
            case Link::Loop:
                fs::create_symlink(folder / "other", at);
                fs::create_symlink(at, folder / "other");
                break;
        }

        const int code = run(c.place);

        // What the link points to is as it was.
        if (link == Link::ToFile) {
            EXPECT_EQ(readBytes(target), precious);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        if (link == Link::Loop) {
            EXPECT_TRUE(isLink(folder / "other"));
        }

        const std::string box = host->boxes.empty() ? "" : host->boxes.back().text;
        switch (c.place) {
            case Place::Settings:
                if (link == Link::ToFile) {
                    // Present: only read, through the link as any file is read.
                    EXPECT_EQ(code, -1) << box;
                    EXPECT_TRUE(isLink(at));
                } else {
                    EXPECT_EQ(code, 0);
                    EXPECT_EQ(
                        box.rfind("Error BASE/2006  Create error: TARVE3.mem (DOS Error 40)", 0),
                        0u)
                        << box;
                    EXPECT_NE(readBytes(bin / "ErrorLog.htm").find("Create error: TARVE3.mem"),
                              std::string::npos);
                }
                break;
            case Place::Index:
                if (link == Link::ToFile) {
                    // Present: deleted (the link itself), then built anew as a file of its own.
                    EXPECT_EQ(code, -1) << box;
                    EXPECT_TRUE(onlyPlainFileNamed(folder, c.name));
                } else {
                    EXPECT_EQ(code, 0);
                    EXPECT_EQ(box.rfind("Error DBFCDX/1006  Create error: ", 0), 0u) << box;
                    EXPECT_NE(box.find("(DOS Error 40)"), std::string::npos) << box;
                    EXPECT_TRUE(isLink(at));
                }
                break;
            case Place::ErrorLog:
                // The stop goes on without its log, as for a log that cannot be written.
                EXPECT_EQ(code, 0);
                EXPECT_EQ(box.rfind("Error DBFCDX/1001  Open error: SINGLE.dbf (DOS Error 2)", 0),
                          0u)
                    << box;
                EXPECT_TRUE(isLink(at));
                break;
            case Place::Fault:
                EXPECT_EQ(code, 1);
                EXPECT_TRUE(isLink(at));
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinkedNames,
    ::testing::Values(Case{Place::Settings, "TARVE3.MEM"}, Case{Place::Settings, "tarve3.mem"},
                      Case{Place::Index, "ARQ.CDX"}, Case{Place::Index, "arq.cdx"},
                      Case{Place::Index, "SINGLE.CDX"}, Case{Place::Index, "Single.cdx"},
                      Case{Place::ErrorLog, "ErrorLog.htm"}, Case{Place::ErrorLog, "ERRORLOG.HTM"},
                      Case{Place::Fault, "error.log"}, Case{Place::Fault, "ERROR.LOG"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

}  // namespace
}  // namespace velmora::commands
