// Work areas, aliases and selection, opening and closing, columns by name and their errors.
#include <gtest/gtest.h>

#include "runtime/fields.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "tables/workarea/alias.h"
#include "tables/workarea/commands.h"
#include "tests/dbf/support/table_test_support.h"
#include "tests/support/bounded_retry.h"

namespace velmora::tables {
namespace {

using testing::ErrorWatch;
using testing::ScratchFolder;
using testing::StopError;

// Each test gets a fresh scratch folder with three tables: ARQ.DBF and single.dbf, each with a
// 10-character column NOME, and OTHER.DBF with a 5-character NAME and a logical OK.
class AreasTest : public ::testing::Test {
  protected:
    // Resetting here and again in TearDown keeps the areas, aliases and variables of one test out
    // of the next.
    void SetUp() override {
        testing::resetEngine();
        rt::resetVariables();
        testing::makeTable(dir.file("ARQ.DBF"), {"NOME:C:10"});
        testing::makeTable(dir.file("single.dbf"), {"NOME:C:10"});
        testing::makeTable(dir.file("OTHER.DBF"), {"NAME:C:5", "OK:L:1"});
    }
    void TearDown() override {
        testing::resetEngine();
        rt::resetVariables();
    }
    // Runs op and gives the stopping error it raised.
    template <typename Op>
    rt::ErrorRecord stopOf(Op op) {
        try {
            op();
        } catch (const StopError& e) {
            return e.record;
        }
        // A default record comes back after the failure so that the caller's checks on its fields
        // still run.
        ADD_FAILURE() << "no stopping error";
        return {};
    }

    ScratchFolder dir;
    // Collects the errors raised during a test; SecondOpenInThisProcessFailsQuietlyWith32 reads it
    // for the error that the failed open reports without stopping.
    ErrorWatch watch;
};

// A first argument of true opens in a new area, the lowest unused number: 1, 2, 3 here, and 1
// again after DBCLOSEALL. The alias defaults to the base name in upper case, so other.dbf gives
// OTHER.
TEST_F(AreasTest, NewAreasTakeTheLowestEmptyNumber) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    EXPECT_EQ(SELECT(), 1);
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("SINGLE")));
    EXPECT_EQ(SELECT(), 2);
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("other.dbf")));
    EXPECT_EQ(SELECT(), 3);
    EXPECT_EQ(ALIAS(), "OTHER");
    DBSELECTAREA(rt::Value("2"));
    EXPECT_EQ(ALIAS(), "SINGLE");
    DBCLOSEALL();
    EXPECT_EQ(SELECT(), 1);
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    EXPECT_EQ(SELECT(), 1);
}

TEST_F(AreasTest, CloseAllWithNothingOpenKeepsTheCurrentArea) {
    DBSELECTAREA(rt::Value("2"));
    DBCLOSEALL();
    EXPECT_EQ(SELECT(), 2);
}

TEST_F(AreasTest, AliasesAndSelectionByText) {
    // false opens in the current area, area 1 at the start; the given alias is kept in upper case.
    ASSERT_TRUE(DBUSEAREA(false, rt::Value(), dir.file("single.dbf"), rt::Value("IMAGEx")));
    EXPECT_EQ(ALIAS(), "IMAGEX");
    DBSELECTAREA(rt::Value("2"));
    ASSERT_TRUE(DBUSEAREA(false, rt::Value(), dir.file("arq.dbf"), rt::Value("IMAGE")));
    struct Case {
        const char* text;
        int select;  // SELECT(text)
    };
    // SELECT(text) ignores case and trailing blanks and gives 0 for a name that is no alias. A
    // single letter gives its place in the alphabet whether or not that area is used (K is 11),
    // while "1" is not read as a number. ARQ gives 0 because area 2 was opened under the alias
    // IMAGE.
    const Case cases[] = {{"imagex", 1}, {"ImageX", 1}, {"IMAGE", 2},   {"image  ", 2}, {"1", 0},
                          {"b", 2},      {"K", 11},     {"nothere", 0}, {"9abc", 0},    {"ARQ", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SELECT(c.text), c.select) << c.text;

    struct Sel {
        const char* text;
        int area;
    };
    // Unlike SELECT, DBSELECTAREA takes a number as text, even after a blank, and a letter for an
    // empty area such as C. "IMAGE x" selects area 2, as IMAGE does.
    const Sel sels[] = {{"1", 1}, {" 2", 2}, {"a", 1}, {"C", 3}, {"imagex", 1}, {"IMAGE x", 2}};
    for (const Sel& s : sels) {
        DBSELECTAREA(rt::Value(s.text));
        EXPECT_EQ(SELECT(), s.area) << s.text;
    }
    // An unknown name stops with BASE 15/1002 and can be retried but not defaulted.
    rt::ErrorRecord e = stopOf([] { DBSELECTAREA(rt::Value("NOSUCH")); });
    EXPECT_EQ(e.subsystem, "BASE");
    EXPECT_EQ(e.genCode, 15);
    EXPECT_EQ(e.subCode, 1002);
    EXPECT_EQ(e.operation, "NOSUCH");
    EXPECT_TRUE(e.canRetry);
    EXPECT_FALSE(e.canDefault);
}

TEST_F(AreasTest, BadAndTakenAliasesFailTheOpen) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    struct Case {
        const char* alias;
        int genCode;
        int subCode;
    };
    // A taken alias (compared without case, as arq shows) and the letters B and m fail with
    // 18/1011. A leading digit, a hyphen or an empty alias fails with 17/1010. L, N and _OK_1
    // open.
    const Case cases[] = {{"arq", 18, 1011}, {"B", 18, 1011},   {"m", 18, 1011},
                          {"1X", 17, 1010},  {"A-B", 17, 1010}, {"", 17, 1010},
                          {"L", 0, 0},       {"_OK_1", 0, 0},   {"N", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        ErrorWatch w(true);
        // Each case opens into area 3, so a failed open has to leave that area current and empty.
        DBSELECTAREA(rt::Value("3"));
        bool ok = DBUSEAREA(false, rt::Value(), dir.file("single"), rt::Value(c.alias));
        EXPECT_EQ(ok, c.genCode == 0);
        if (c.genCode) {
            ASSERT_EQ(w.errors.size(), 1u);
            EXPECT_EQ(w.errors[0].subsystem, "DBCMD");
            EXPECT_EQ(w.errors[0].genCode, c.genCode);
            EXPECT_EQ(w.errors[0].subCode, c.subCode);
            EXPECT_TRUE(w.errors[0].canDefault);
            EXPECT_FALSE(USED());
            EXPECT_EQ(SELECT(), 3);
        }
        DBSELECTAREA(rt::Value("3"));
        if (USED()) DBUSEAREA(false, rt::Value(), dir.file("other"));  // frees the alias
    }
    EXPECT_EQ(checkAlias(std::string(63, 'Z')), AliasCheck::Ok);
    EXPECT_EQ(checkAlias(std::string(64, 'Z')), AliasCheck::Illegal);
}

TEST_F(AreasTest, OpenErrorsCarryTheNameAsTriedAndTheOsCode) {
    struct Case {
        std::string name;
        std::string tried;
        int osCode;
    };
    // The file name reported is the one tried, with .dbf added and the backslash turned into a
    // slash. The OS code is 2 for a missing file and 3 for a missing folder.
    const Case cases[] = {{dir.file("MISSING"), dir.file("MISSING.dbf"), 2},
                          {dir.file("nodir/ARQ"), dir.file("nodir/ARQ.dbf"), 3},
                          {dir.file("x\\ARQ"), dir.file("x/ARQ.dbf"), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ErrorRecord e = stopOf([&] { DBUSEAREA(true, rt::Value(), c.name); });
        EXPECT_EQ(e.subsystem, "DBFCDX");
        EXPECT_EQ(e.genCode, 21);
        EXPECT_EQ(e.subCode, 1001);
        EXPECT_EQ(e.description, "Open error");
        EXPECT_EQ(e.fileName, c.tried);
        EXPECT_EQ(e.osCode, c.osCode);
        EXPECT_TRUE(e.canRetry);
        EXPECT_TRUE(e.canDefault);
        EXPECT_FALSE(USED());
    }
    // A retry that finds the file opens it.
    ErrorWatch w(true);
    // The handler creates LATE.DBF on the first error and answers through retry. answered() being
    // 1 shows that the retried open found the file.
    velmora::testing::BoundedRetry retry(3);
    rt::setErrorHandler([&](const rt::ErrorRecord& e) {
        testing::makeTable(dir.file("LATE.DBF"), {"NOME:C:3"});
        return retry(e);
    });
    EXPECT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("late")));
    EXPECT_EQ(retry.answered(), 1);
}

TEST_F(AreasTest, SecondOpenInThisProcessFailsQuietlyWith32) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    // It is cleared first, so a later true can only come from the failed open.
    rt::NETERR(false);
    // This opens the same file again in a new area under another alias. The call returns false
    // instead of stopping, sets NETERR and reports one error with OS code 32, and area 2 stays
    // selected but empty.
    EXPECT_FALSE(DBUSEAREA(true, rt::Value(), dir.file("arq.dbf"), rt::Value("OTHERARQ")));
    EXPECT_TRUE(rt::NETERR());
    EXPECT_EQ(SELECT(), 2);
    EXPECT_FALSE(USED());
    ASSERT_EQ(watch.errors.size(), 1u);
    EXPECT_EQ(watch.errors[0].osCode, 32);
    DBCLOSEALL();
    EXPECT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("arq.dbf")));
    EXPECT_FALSE(rt::NETERR());  // opening clears the flag
}

TEST_F(AreasTest, ReopeningAnAreaWritesItsPendingAppendFirst) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBAPPEND();
    assignField("NOME", rt::Value("kept"));
    ASSERT_TRUE(DBUSEAREA(false, rt::Value(), dir.file("single")));
    std::string b = testing::readBytes(dir.file("ARQ.DBF"));
    // 32 header bytes, a 32-byte descriptor for NOME, 1 terminator, an 11-byte record (deletion
    // flag plus 10 characters) and 1 end-of-file byte: 77 in all.
    EXPECT_EQ(b.size(), 32u + 32 + 1 + 11 + 1);
    // Byte 4 is the low byte of the header's record count.
    EXPECT_EQ(b[4], 1);  // the header was written
    EXPECT_EQ(ALIAS(), "SINGLE");
    EXPECT_EQ(SELECT(), 1);
}

TEST_F(AreasTest, AssigningAndReadingText) {
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    DBAPPEND();
    struct Case {
        std::string given, stored;
    };
    // Text longer than the column is cut to 10 characters. Shorter or empty text is padded with
    // blanks, and bytes such as 0xE1 and NUL are stored as given.
    const Case cases[] = {{"fourteen chars", "fourteen c"},
                          {"ab", "ab        "},
                          {"", "          "},
                          {std::string("\xE1\x00z", 3), std::string("\xE1\x00z       ", 10)}};
    for (const Case& c : cases) {
        assignField("nome", rt::Value(c.given));
        EXPECT_EQ(readField("NOME")->text(), c.stored);
        EXPECT_EQ(rt::readName("Nome").text(), c.stored);  // plain names reach the field
    }
    rt::ErrorRecord e = stopOf([] { assignField("NOME", rt::Value::integer(5)); });
    EXPECT_EQ(e.subsystem, "DBFCDX");
    EXPECT_EQ(e.genCode, 33);
    EXPECT_EQ(e.subCode, 1020);
    EXPECT_EQ(e.operation, "NOME");
    EXPECT_TRUE(e.canDefault);

    DBSKIP(1);  // the end-of-file position takes nothing, raises nothing
    assignField("NOME", rt::Value("ignored"));
    DBDELETE();
    EXPECT_EQ(readField("NOME")->text(), std::string(10, ' '));
    EXPECT_FALSE(DELETED());
    DBGOTOP();
    EXPECT_EQ(readField("NOME")->text(), cases[3].stored);
}

TEST_F(AreasTest, NamesThatAreNoColumn) {
    // No table: reading falls to the variables, assigning stops.
    rt::assign("NOME", rt::Value("variable"));
    EXPECT_EQ(rt::readName("NOME").text(), "variable");
    rt::ErrorRecord e = stopOf([] { assignField("NOME", rt::Value("x")); });
    EXPECT_EQ(e.subsystem, "BASE");
    EXPECT_EQ(e.genCode, 14);
    EXPECT_EQ(e.subCode, 1003);
    EXPECT_EQ(e.operation, "NOME");
    EXPECT_TRUE(e.canRetry);
    // A table without the column: the same.
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("OTHER")));
    EXPECT_EQ(rt::readName("NOME").text(), "variable");
    EXPECT_EQ(stopOf([] { assignField("NOME", rt::Value("x")); }).genCode, 14);
    // readField gives no value for a column the table lacks, even though readName finds the
    // variable.
    EXPECT_FALSE(readField("NOME").has_value());
    // Other kinds of column read and take their own kinds of value.
    DBAPPEND();
    assignField("OK", rt::Value(true));
    EXPECT_TRUE(readField("ok")->logical());
    EXPECT_EQ(stopOf([] { assignField("OK", rt::Value("T")); }).genCode, 33);
}

// DBFCDX is taken in any case and reported in upper case. Any other driver stops with DBCMD 1/1015
// and leaves the default unchanged.
TEST_F(AreasTest, DriverNames) {
    EXPECT_EQ(RDDSETDEFAULT(rt::Value("DBFCDX")), "DBFCDX");
    EXPECT_EQ(RDDSETDEFAULT(rt::Value("dbfcdx")), "DBFCDX");
    EXPECT_EQ(RDDSETDEFAULT(), "DBFCDX");
    rt::ErrorRecord e = stopOf([] { RDDSETDEFAULT(rt::Value("DBFNTX")); });
    EXPECT_EQ(e.subsystem, "DBCMD");
    EXPECT_EQ(e.genCode, 1);
    EXPECT_EQ(e.subCode, 1015);
    EXPECT_EQ(e.operation, "RDDSETDEFAULT");
    EXPECT_EQ(RDDSETDEFAULT(), "DBFCDX");
}

// RLOCK fails with no table open but succeeds on an open table that has no records yet. After two
// appends both counts are 2, and the current record is the last one appended.
TEST_F(AreasTest, LocksAndCounts) {
    EXPECT_FALSE(RLOCK());
    ASSERT_TRUE(DBUSEAREA(true, rt::Value(), dir.file("ARQ")));
    EXPECT_TRUE(RLOCK());
    DBUNLOCK();
    DBAPPEND();
    DBAPPEND();
    EXPECT_EQ(RECCOUNT(), 2);
    EXPECT_EQ(LASTREC(), 2);
    EXPECT_EQ(RECNO(), 2);
}

}  // namespace
}  // namespace velmora::tables
