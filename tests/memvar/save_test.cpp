/*
 * Checks MVSAVE, which writes the variables whose names pass a mask into a .mem file. Each record
 * is a 32-byte header plus its data, records come in descending name order, and a 0x1A byte ends
 * the file. The expected bytes come from the fixture's rec and dbl helpers, and several tests read
 * the file back through MVRESTORE. The same file also covers matchesPattern, memFileName and FILE.
 * Injected faults come from an io::TestFileSystem installed by ScopedFileSystem. The error handler
 * installed by MemFolder records every error.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "runtime/variables.h"
#include "tables/memvar/mem_path.h"
#include "tables/memvar/memvar.h"
#include "tables/memvar/name_mask.h"
#include "tests/dbf/support/test_file_system.h"
#include "tests/memvar/mem_fixture.h"

namespace velmora::tables::memvar::testing {
namespace {

using rt::Value;

const std::string kTitle = "'La Velmora' Player v 1.00";

class Save : public MemFolder {};

// Sixty bytes are a 32-byte header, the 26-byte title, its zero and the end byte. Byte 16 holds
// 0x1B, which is 27: the title plus its zero. The mask "fichNew" matches FICHNEW without regard to
// case, so the other four declared names are left out.
TEST_F(Save, TheSettingsFileOfTheFirstStartIsSixtyBytes) {
    rt::MVPUBLIC({"NCTEFEITO", "NCT", "CDESCEFEITO", "CFILED", "FICHNEW"});
    rt::assign("FICHNEW", Value(kTitle));
    MVSAVE("TARVE3", "fichNew", true);
    std::string expected = std::string("FICHNEW") + std::string(4, '\0') + "\xC3" +
                           std::string(4, '\0') + "\x1B" + std::string(15, '\0') + kTitle +
                           std::string(1, '\0') + "\x1A";
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(readBytes(folder / "TARVE3.mem"), expected);
    EXPECT_TRUE(errors.empty());
}

// Neither the list nor the nil variable is written. The local STAMP is saved along with the
// publics. CDESCEFEITO keeps only its first ten characters. A number's byte 16 is its total width:
// for NCTEFEITO that is 250 digits + 1 point + 7 decimals = 258, stored as 2.
TEST_F(Save, RecordsComeInDescendingNameOrderWithTheirTypeBytes) {
    rt::MVPUBLIC({"FICHNEW", "NCT", "NCTEFEITO", "CDESCEFEITO", "LIST", "NOTHING"});
    rt::assign("FICHNEW", Value("t"));
    rt::assign("NCT", Value::integer(1));
    rt::assign("NCTEFEITO", Value::number(2.5, 250, 7));  // total width 258 is kept modulo 256
    rt::assign("CDESCEFEITO", Value(rt::Date{2455261}));
    rt::assign("LIST", Value::list({Value("a")}));
    rt::assign("NOTHING", Value());
    rt::createLocal("STAMP", Value(rt::Timestamp{2455261.5}));
    MVSAVE("ALL.MEM", "*", true);
    std::string expected =
        rec("STAMP", 0xD4, 1, 0, dbl(2455261.5)) + rec("NCTEFEITO", 0xCE, 2, 7, dbl(2.5)) +
        rec("NCT", 0xCE, 10, 0, dbl(1)) + rec("FICHNEW", 0xC3, 2, 0, std::string("t\0", 2)) +
        rec("CDESCEFEIT", 0xC4, 1, 0, dbl(2455261)) + "\x1A";
    EXPECT_EQ(readBytes(folder / "ALL.MEM"), expected);

    // Read back: the eleven-character name comes back under its first ten characters.
    rt::resetVariables();
    // Reading the file back restores NCT with the width 10 that integer(1) was saved with.
    MVRESTORE("all.mem", true);
    EXPECT_EQ(rt::findVariable("CDESCEFEIT")->date().julian, 2455261);
    EXPECT_FALSE(rt::findVariable("CDESCEFEITO").has_value());
    EXPECT_EQ(rt::findVariable("NCT")->number().width, 10);
    EXPECT_EQ(rt::findVariable("STAMP")->timestamp().julian, 2455261.5);
}

// 70000 bytes are cut to 65534, so with the zero the length is 65535, stored as 0xFF 0xFF. A
// logical takes one data byte. The empty text still takes one byte, its zero.
TEST_F(Save, TextsAreCutTo65534BytesAndLogicalsTakeOneByte) {
    rt::MVPUBLIC({"LONG", "FLAG", "EMPTY"});
    std::string longText(70000, 'q');
    rt::assign("LONG", Value(longText));
    rt::assign("FLAG", Value(true));
    rt::assign("EMPTY", Value(""));
    MVSAVE("T", "*", true);
    std::string bytes = readBytes(folder / "T.mem");
    EXPECT_EQ(bytes.substr(0, 32 + 65535),
              rec("LONG", 0xC3, 0xFF, 0xFF, longText.substr(0, 65534) + std::string(1, '\0')));
    EXPECT_EQ(
        bytes.substr(32 + 65535),
        rec("FLAG", 0xCC, 1, 0, "\x01") + rec("EMPTY", 0xC3, 1, 0, std::string(1, '\0')) + "\x1A");
    rt::resetVariables();
    MVRESTORE("T", true);
    EXPECT_EQ(rt::findVariable("LONG")->text(), longText.substr(0, 65534));
    EXPECT_EQ(rt::findVariable("EMPTY")->text(), "");
}

// A mask must match the whole name, and include false saves the names that do not match. A mask
// starting with "*" selected all three names here, although its tail matches none of them. The
// empty mask saves nothing.
TEST_F(Save, MaskAndIncludeSelectWholeNames) {
    rt::MVPUBLIC({"FICHNEW", "FICHNEWX", "NCT"});
    struct Case {
        const char* mask;
        bool include;
        std::string names;  // in file order
    } cases[] = {
        {"fichNew", true, "FICHNEW"},
        {"fichNew", false, "NCT FICHNEWX"},
        {"*anything", true, "NCT FICHNEWX FICHNEW"},
        {"FICH?EW*", true, "FICHNEWX FICHNEW"},
        {"?CT", true, "NCT"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        MVSAVE("M", c.mask, c.include);
        std::string bytes = readBytes(folder / "M.mem"), names;
        // The names here are unassigned, so each record is a 32-byte header with one data byte.
        // The loop reads the zero-ended name at each header and steps 33 bytes. The single end
        // byte left at the end is too short to count.
        for (size_t at = 0; at + 32 <= bytes.size(); at += 32 + 1) {
            if (!names.empty()) names += " ";
            names += std::string(bytes.c_str() + at);
        }
        EXPECT_EQ(names, c.names);
    }
}

// A missing folder is a create error with sub-code 2006 and OS code 3. The name in the error is
// the built one, with ".mem" added.
TEST_F(Save, FailuresRaiseTheirErrorsAndWriteNothing) {
    rt::MVPUBLIC("FICHNEW");
    MVSAVE("nofolder/TARVE3", "*", true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].genCode, rt::kGenCreate);
    EXPECT_EQ(errors[0].subCode, 2006);
    EXPECT_EQ(errors[0].fileName, "nofolder/TARVE3.mem");
    EXPECT_EQ(errors[0].osCode, 3);
    EXPECT_TRUE(errors[0].canDefault);

    // An entry that is a folder or a pipe, and a file held by another opener, are not replaced.
    std::filesystem::create_directory(folder / "TARVE3.MEM");
    ASSERT_EQ(::mkfifo((folder / "PIPE.mem").c_str(), 0644), 0);
    writeBytes(folder / "HELD.mem", "keep");
    int holder = ::open((folder / "HELD.mem").c_str(), O_RDONLY);
    // A shared flock on another descriptor is enough to make the save refuse HELD.mem. "TARVE3"
    // reaches the folder named TARVE3.MEM, and "pipe" reaches the fifo PIPE.mem, both matched
    // without regard to case.
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    for (const char* name : {"TARVE3", "pipe", "held"}) {
        errors.clear();
        MVSAVE(name, "*", true);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0].osCode, 32) << name;
    }
    ::close(holder);
    EXPECT_EQ(readBytes(folder / "HELD.mem"), "keep");

    // Three argument lists are tried: the logical missing; a text in its place; one argument too
    // many. Each is a 2008 argument error naming __MVSAVE, and none of them creates A.mem.
    for (const auto& args :
         std::vector<std::vector<Value>>{{Value("A"), Value("*")},
                                         {Value("A"), Value("*"), Value("yes")},
                                         {Value("A"), Value("*"), Value(true), Value(true)}}) {
        errors.clear();
        MVSAVE(args);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subCode, 2008);
        EXPECT_EQ(errors[0].operation, "__MVSAVE");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "A.mem"));
}

// Every write or flush of the save failing in turn, as on a full disk: each run either leaves the
// whole file, or raises "Write error" and leaves no file at all, so that the next start writes it
// anew instead of stopping on a file cut short.
TEST_F(Save, AFailedWriteLeavesNoFileAndIsAWriteError) {
    rt::MVPUBLIC({"FICHNEW", "NCT"});
    rt::assign("FICHNEW", Value(kTitle));
    rt::assign("NCT", Value::integer(1));
    MVSAVE("WHOLE", "*", true);
    const std::string whole = readBytes(folder / "WHOLE.mem");
    ASSERT_TRUE(errors.empty());

    struct Fault {
        io::TestFileSystem::WriteFault how;
        bool sticky;
        bool sync;  // the flush to disk fails instead of a write
    } faults[] = {{io::TestFileSystem::WriteFault::Fail, false, false},
                  {io::TestFileSystem::WriteFault::Short, false, false},
                  {io::TestFileSystem::WriteFault::Short, true, false},
                  {io::TestFileSystem::WriteFault::Fail, false, true}};
    for (const Fault& f : faults) {
        // Run n fails the nth write, or fails the flush on the first run only. A run the fault
        // never reaches shows the save needed fewer writes, and it must leave a file equal to
        // WHOLE.mem. A sticky short write keeps shortening every write after the nth.
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("fault " + std::to_string(&f - faults) + ", write " + std::to_string(n));
            errors.clear();
            {
                io::TestFileSystem tfs;
                io::ScopedFileSystem scoped(&tfs);
                if (f.sync)
                    tfs.failSync(n == 1);
                else
                    tfs.failWrite(n, f.how, f.sticky);
                MVSAVE("TARVE3", "*", true);
                // A failed flush is not taken from faultHit. The first sync run is instead always
                // held to the failure checks.
                if (!tfs.faultHit() && !(f.sync && n == 1)) {
                    EXPECT_GT(n, 1u) << "the save's first write missed the file layer";
                    EXPECT_TRUE(errors.empty());
                    EXPECT_EQ(readBytes(folder / "TARVE3.mem"), whole);
                    break;
                }
            }
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].subsystem, "BASE");
            EXPECT_EQ(errors[0].genCode, rt::kGenWrite);
            EXPECT_EQ(errors[0].description, "Write error");
            EXPECT_EQ(errors[0].subCode, 2006);
            EXPECT_EQ(errors[0].fileName, "TARVE3.mem");
            // A failed flush reports code 5 and a failed write code 28. FILE must find no
            // TARVE3.mem afterwards.
            EXPECT_EQ(errors[0].osCode, f.sync ? 5 : 28);
            EXPECT_TRUE(errors[0].canDefault);
            EXPECT_FALSE(FILE("TARVE3.MEM"));
            ASSERT_LT(n, 10u) << "the save never got through";
        }
        // Removing the complete file means each fault kind starts from a folder holding only
        // WHOLE.mem.
        std::filesystem::remove(folder / "TARVE3.mem");
    }
}

// The old entry keeps its spelling tarve3.MEM and is cut to the new, shorter contents, and no
// second file is made. The unassigned X is saved as a logical with data byte 0.
TEST_F(Save, ASaveReplacesAnEntryOfAnyLetterCase) {
    writeBytes(folder / "tarve3.MEM", "old contents that are longer than the new file");
    rt::MVPUBLIC("X");
    MVSAVE("TARVE3", "X", true);
    EXPECT_FALSE(std::filesystem::exists(folder / "TARVE3.mem"));
    EXPECT_EQ(readBytes(folder / "tarve3.MEM"),
              rec("X", 0xCC, 1, 0, std::string(1, '\0')) + "\x1A");
}

// Letters compare without regard to case only within ASCII, so É and é differ. "?" takes exactly
// one character and "*" takes any run, including none. memFileName adds ".mem" only when the last
// component has no extension. A leading dot or a dot in a folder name does not count as one, while
// a trailing dot does.
TEST(MemNames, PatternsAndFileNames) {
    struct Match {
        const char* name;
        const char* pattern;
        bool matches;
    } matches[] = {
        {"FICHNEW", "fichNew", true}, {"FICHNEWX", "fichNew", false},
        {"FICHNEW", "FICH", false},   {"FICHNEW", "F*W", true},
        {"FICHNEW", "*NEW", true},    {"FICHNEW", "F?CHNEW", true},
        {"FICHNEW", "F?HNEW", false}, {"", "*", true},
        {"AB", "A**B", true},         {"ÉA", "éa", false},
        {"A_1", "a_1", true},         {"AAAB", "*A*AB", true},
    };
    for (const auto& m : matches)
        EXPECT_EQ(matchesPattern(m.name, m.pattern), m.matches) << m.name << " " << m.pattern;

    struct Name {
        const char* given;
        const char* built;
    } names[] = {
        {"TARVE3", "TARVE3.mem"},   {"TARVE3.mem", "TARVE3.mem"},       {"a.b.c", "a.b.c"},
        {".hidden", ".hidden.mem"}, {"dir.x\\name", "dir.x\\name.mem"}, {"C:name", "C:name.mem"},
        {"dir/x.", "dir/x."}};
    for (const auto& n : names)
        EXPECT_EQ(memFileName(n.given), n.built);
}

// FILE finds only plain files, matching every component without regard to case and accepting
// backslashes. A folder, even one named Inner.mem, a missing name and the empty name all give
// false.
TEST_F(Save, FileCountsPlainFilesOfAnyLetterCase) {
    writeBytes(folder / "TARVE3.MEM", "");
    std::filesystem::create_directories(folder / "Sub" / "Inner.mem");
    writeBytes(folder / "Sub" / "song.MP3", "");
    EXPECT_TRUE(FILE("TARVE3.MEM"));
    EXPECT_TRUE(FILE("tarve3.mem"));
    EXPECT_TRUE(FILE("sub\\SONG.mp3"));
    EXPECT_FALSE(FILE("Sub/Inner.mem"));
    EXPECT_FALSE(FILE("Sub"));
    EXPECT_FALSE(FILE("missing.mem"));
    EXPECT_FALSE(FILE(""));
}

}  // namespace
}  // namespace velmora::tables::memvar::testing
