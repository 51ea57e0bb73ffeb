/*
 * Checks how MVRESTORE reads a .mem file into runtime variables. Each file is a run of 32-byte
 * headers, each followed by its data. The tests build exact bytes with the fixture's rec, text and
 * dbl helpers, write them into the scratch folder, restore them, then inspect the variables
 * through findVariable and visibleVariables. Errors reach the list kept by MemFolder's handler.
 * The cases cover files cut short, type letters, name cutting, case-blind file lookup, open
 * failures and bad arguments.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "runtime/variables.h"
#include "tables/memvar/memvar.h"
#include "tests/memvar/mem_fixture.h"

namespace velmora::tables::memvar::testing {
namespace {

using rt::Value;

// The text a first start stores in FICHNEW; it is 26 bytes long.
const std::string kTitle = "'La Velmora' Player v 1.00";
// A single 0x1A byte, which the saved files in save_test.cpp end with.
const std::string kEnd(1, '\x1A');

class Restore : public MemFolder {
  protected:
    // Declares FICHNEW as start-up does, restores `bytes` as TARVE3.mem.
    Value restore(const std::string& bytes) {
        // Declaring CFILED and FICHNEW first means both exist before the file is read. Cases that
        // restore nothing still find FICHNEW, still holding the false it was declared with.
        rt::MVPUBLIC({"CFILED", "FICHNEW"});
        writeBytes(folder / "TARVE3.mem", bytes);
        return MVRESTORE("TARVE3.mem", true);
    }
};

// What a settings file leaves: FICHNEW, the other variables made, the restore's result.
TEST_F(Restore, SettingsFilesAndTheVariablesEachLeaves) {
    // 65534 bytes plus the terminating zero gives a length of 65535, which fills both length
    // bytes. The marked first and last bytes would show any shift or cut.
    std::string bigText(65534, 'x');
    bigText[0] = 'A';
    bigText[65533] = 'Z';
    struct Case {
        const char* what;
        std::string bytes;
        // A FICHNEW record that is only partly present sets nothing. "cut inside the text data"
        // stops at byte 40, eight bytes into the data, and FICHNEW stays false.
        Value fichnew;                                    // false: never given a value
        std::vector<std::pair<std::string, Value>> more;  // further variables, besides CFILED
    } cases[] = {
        {"the first start's file", text("FICHNEW", kTitle) + kEnd, Value(kTitle), {}},
        {"empty", "", Value(false), {}},
        {"only the end byte", kEnd, Value(false), {}},
        {"cut inside the text data", text("FICHNEW", kTitle).substr(0, 40), Value(false), {}},
        {"cut inside the header", text("FICHNEW", kTitle).substr(0, 20), Value(false), {}},
        {"a complete record, then one cut short",
         rec("NCT", 0xCE, 10, 0, dbl(2)) + text("FICHNEW", kTitle).substr(0, 50),
         Value(false),
         {{"NCT", Value::number(2, 10, 0)}}},
        {"an unknown type letter: the next header follows at once",
         rec("FICHNEW", 0xC1, 9, 0, "") + text("FICHNEW", "after") + kEnd,
         Value("after"),
         {}},
        {"two FICHNEW records: the later wins",
         text("FICHNEW", "one") + text("FICHNEW", "two") + kEnd,
         Value("two"),
         {}},
        {"a lower-case name", text("fichnew", "lower") + kEnd, Value("lower"), {}},
        {"the empty text", text("FICHNEW", "") + kEnd, Value(""), {}},
        {"a text of 65,534 bytes", text("FICHNEW", bigText) + kEnd, Value(bigText), {}},
        {"a text length of 0 reads as the empty text",
         rec("FICHNEW", 0xC3, 0, 0, "") + kEnd,
         Value(""),
         {}},
        {"type letters without bit 7",
         rec("FICHNEW", 'C', 4, 0, std::string("abc\0", 4)),
         Value("abc"),
         {}},
        {"byte 10 ignored: the name is cut at ten characters",
         rec("ABCDEFGHIJK", 0xCC, 1, 0, "\x01") + text("FICHNEW", "t"),
         Value("t"),
         {{"ABCDEFGHIJ", Value(true)}}},
        {"FICHNEW of another type", rec("FICHNEW", 0xCC, 1, 0, "\x07") + kEnd, Value(true), {}},
        {"extra records of other names and types",
         rec("NCTEFEITO", 0xCE, 12, 2, dbl(3.25)) + text("FICHNEW", kTitle) +
             rec("SINCE", 0xC4, 1, 0, dbl(2455261.75)) + rec("STAMP", 0xD4, 1, 0, dbl(2455261.5)) +
             rec("CFILED", 0xC3, 2, 0, std::string("Q\0", 2)) + kEnd,
         Value(kTitle),
         {{"NCTEFEITO", Value::number(3.25, 9, 2)},
          {"SINCE", Value(rt::Date{2455261})},
          {"STAMP", Value(rt::Timestamp{2455261.5})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Variables are reset before each case so none carry over. restore then declares the two
        // public names again.
        rt::resetVariables();
        restore(c.bytes);
        auto fichnew = rt::findVariable("FICHNEW");
        ASSERT_TRUE(fichnew.has_value());
        EXPECT_TRUE(fichnew->storage() == c.fichnew.storage());
        for (const auto& [name, value] : c.more) {
            auto v = rt::findVariable(name);
            ASSERT_TRUE(v.has_value()) << name;
            EXPECT_TRUE(v->storage() == value.storage()) << name;
        }
        // Two stands for FICHNEW and CFILED. A record of another name adds one variable, and a
        // CFILED record only sets the existing one.
        size_t expected = 2 + c.more.size();
        EXPECT_EQ(rt::visibleVariables().size(), expected);
        // Every file above is read without error, even when empty, cut short or of unknown type.
        EXPECT_TRUE(errors.empty());
    }
    // The extra records' own row: CFILED was set, not made anew.
    EXPECT_EQ(rt::findVariable("CFILED")->text(), "Q");
}

// The third argument is a name mask. With it, only FICHNEW is restored, but the result is still
// OTHER's value 4, from the last complete record. A fourth argument of false turns the selection
// round, so OTHER is made. A file holding only the end byte has no complete record and gives nil.
TEST_F(Restore, ReturnsTheLastCompleteRecordWhetherOrNotTheMaskTookIt) {
    rt::MVPUBLIC("FICHNEW");
    writeBytes(folder / "S.mem", text("FICHNEW", "a") + rec("OTHER", 0xCE, 10, 0, dbl(4)) + kEnd);
    Value last = MVRESTORE({Value("S"), Value(true), Value("fich*")});
    EXPECT_EQ(last.number().value, 4);
    EXPECT_EQ(rt::findVariable("FICHNEW")->text(), "a");
    EXPECT_FALSE(rt::findVariable("OTHER").has_value());
    EXPECT_TRUE(MVRESTORE({Value("S"), Value(true), Value("fich*"), Value(false)}).isNumber());
    EXPECT_TRUE(rt::findVariable("OTHER").has_value());
    writeBytes(folder / "E.mem", kEnd);
    EXPECT_TRUE(MVRESTORE("E", true).isNil());
}

// A name the file brings that no variable has yet becomes a local of the innermost ProcScope. It
// is gone once OPENBASEX ends. Both "s.MEM" and "newname" are matched without regard to case.
TEST_F(Restore, NewNamesBecomeLocalsOfTheCallingCommand) {
    writeBytes(folder / "S.mem", text("NEWNAME", "x") + kEnd);
    {
        rt::ProcScope command("OPENBASEX");
        MVRESTORE("s.MEM", true);
        EXPECT_EQ(rt::findVariable("newname")->text(), "x");
    }
    EXPECT_FALSE(rt::findVariable("NEWNAME").has_value());
}

// A backslash separates folders. "CONF" finds Conf and "TARVE3" finds tarve3.MEM. ".mem" is added
// because the name has no extension.
TEST_F(Restore, FileNamesIgnoreCaseAndGetTheDefaultExtension) {
    rt::MVPUBLIC("FICHNEW");
    std::filesystem::create_directory(folder / "Conf");
    writeBytes(folder / "Conf" / "tarve3.MEM", text("FICHNEW", "found") + kEnd);
    MVRESTORE("CONF\\TARVE3", true);
    EXPECT_EQ(rt::findVariable("FICHNEW")->text(), "found");
    EXPECT_TRUE(errors.empty());
}

// Each failing open gives false and one BASE open error with sub-code 2005. The reported name is
// the built one, with the extension. The OS code is 2 for the missing file, 3 for the missing
// folder, and 32 for the locked file, the folder and the pipe. FICHNEW keeps its false throughout.
TEST_F(Restore, OpenFailuresRaiseOpenErrorAndGiveFalse) {
    rt::MVPUBLIC("FICHNEW");
    std::filesystem::create_directory(folder / "adir.mem");
    // Reading a fifo with no writer would wait forever, so the restore must fail on it without
    // reading.
    ASSERT_EQ(::mkfifo((folder / "apipe.mem").c_str(), 0644), 0);  // reading it would block
    writeBytes(folder / "held.mem", text("FICHNEW", "held") + kEnd);
    int holder = ::open((folder / "held.mem").c_str(), O_RDONLY);
    // A second descriptor holds an exclusive flock, so the restore's own open of held.mem is
    // refused.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // another opener that shares the file with nobody

    struct Case {
        const char* file;
        const char* built;
        int osCode;
    } cases[] = {{"missing", "missing.mem", 2},
                 {"nofolder\\x", "nofolder\\x.mem", 3},
                 {"held", "held.mem", 32},
                 {"adir.mem", "adir.mem", 32},
                 {"apipe", "apipe.mem", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        errors.clear();
        Value result = MVRESTORE(c.file, true);
        ASSERT_TRUE(result.isLogical());
        EXPECT_FALSE(result.logical());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subsystem, "BASE");
        EXPECT_EQ(errors[0].genCode, rt::kGenOpen);
        EXPECT_EQ(errors[0].subCode, 2005);
        EXPECT_EQ(errors[0].description, "Open error");
        EXPECT_EQ(errors[0].fileName, c.built);
        EXPECT_EQ(errors[0].osCode, c.osCode);
        EXPECT_TRUE(errors[0].canDefault);
    }
    ::close(holder);
    EXPECT_FALSE(rt::findVariable("FICHNEW")->logical());
}

// The folder is found in another letter case, so only the file is missing: code 2, not the 3 of a
// missing folder. The error keeps the caller's spelling with ".mem" added.
TEST_F(Restore, AMissingFileInAFolderOfOtherLetterCaseIsFileNotFound) {
    std::filesystem::create_directory(folder / "Conf");
    Value result = MVRESTORE("CONF\\TARVE3", true);
    ASSERT_TRUE(result.isLogical());
    EXPECT_FALSE(result.logical());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].fileName, "CONF\\TARVE3.mem");
    EXPECT_EQ(errors[0].osCode, 2);  // the folder exists; only the file is missing
}

// Four argument lists are tried: none; a name alone; a logical as the name; a text where the
// logical belongs. Each gives nil and exactly one argument error, sub-code 2007, naming
// __MVRESTORE.
TEST_F(Restore, ArgumentsOtherThanATextAndALogicalAreAnArgumentError) {
    for (const auto& args : std::vector<std::vector<Value>>{
             {}, {Value("TARVE3")}, {Value(true), Value(true)}, {Value("TARVE3"), Value("yes")}}) {
        errors.clear();
        EXPECT_TRUE(MVRESTORE(args).isNil());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subCode, 2007);
        EXPECT_EQ(errors[0].operation, "__MVRESTORE");
        EXPECT_EQ(errors[0].genCode, rt::kGenArgument);
    }
}

}  // namespace
}  // namespace velmora::tables::memvar::testing
