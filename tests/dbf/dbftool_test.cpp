// dbftool as another process: what it creates opens in the engine as it was asked for, and a
// command that reports failure leaves the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables {
namespace {

using testing::ScratchFolder;

// Runs the dbftool binary at DBFTOOL_PATH as a separate process, with args after one space. The
// args reach it as a single command line, which is how the replace and append cases add input with
// "<". The tests treat 0 as success and 1 as a reported failure, and print out when a check fails.
int tool(const std::string& args, std::string* out) {
    return testing::runCommand(std::string(DBFTOOL_PATH) + " " + args, out);
}

// F_OK asks only whether the path exists, not whether it can be read or written.
bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Each refused column list is tried twice: on a path with no file, which must stay absent, and on
// an existing file, which must keep its bytes.
TEST(DbftoolTest, CreateRefusesColumnsTheEngineRefusesOrReadsOtherwise) {
    ScratchFolder dir;
    const std::string before = "not touched";
    const char* refused[] = {
        "X:L:5",                // read as L:1
        "X:D:10",               // read as D:8
        "X:D:8:2",              // decimals dropped
        "X:c:10",               // lower-case type letter
        "X:X:4",                // no such type
        "X:B:4",                // a double must be 8 wide
        "A:C:40000 B:C:30000",  // a record over 65,535 bytes
        "NOME:C:10 nome:C:5",   // one name twice
        "X:C:0",                // no width
    };
    for (const char* columns : refused) {
        SCOPED_TRACE(columns);
        std::string out;
        EXPECT_EQ(tool("create " + dir.file("NEW.DBF") + " " + columns, &out), 1) << out;
        EXPECT_FALSE(exists(dir.file("NEW.DBF")));
        // OLD.DBF is written again on every pass, so a file left changed by one case cannot match
        // the next case's check by chance.
        testing::writeBytes(dir.file("OLD.DBF"), before);
        EXPECT_EQ(tool("create " + dir.file("OLD.DBF") + " " + columns, &out), 1) << out;
        EXPECT_EQ(testing::readBytes(dir.file("OLD.DBF")), before);
    }
    std::string out;
    // The lower-case nome must come back as NOME. Offsets count from 1 because byte 0 of a record
    // is its deletion mark. Each offset adds the width before it: 1+300=301, 301+8=309, 309+8=317,
    // 317+1=318, 318+4=322.
    ASSERT_EQ(
        tool("create " + dir.file("T.DBF") + " nome:C:300 NUM:N:8:2 DAY:D:8 OK:L:1 INT:I:4 DBL:B:8",
             &out),
        0)
        << out;
    ASSERT_EQ(tool("dump " + dir.file("T.DBF"), &out), 0) << out;
    EXPECT_NE(out.find("column NOME C 300 0 at 1\n"
                       "column NUM N 8 2 at 301\n"
                       "column DAY D 8 0 at 309\n"
                       "column OK L 1 0 at 317\n"
                       "column INT I 4 0 at 318\n"
                       "column DBL B 8 0 at 322\n"),
              std::string::npos)
        << out;
}

TEST(DbftoolTest, AppendAndReplaceChangeNothingWhenTheyFail) {
    ScratchFolder dir;
    struct Case {
        const char* what;
        std::string table;
        std::string command;
    };
    const std::string songs =
        testing::rawTable(0x03, 65, {{"NOME", 'C', 4}}, " abcd efgh", true, 2);
    const Case cases[] = {
        {"append without NOME", testing::rawTable(0x03, 65, {{"PATH", 'C', 4}}, " abcd", true, 1),
         "append"},
        {"append to a numeric NOME",
         testing::rawTable(0x03, 65, {{"NOME", 'N', 4}}, "    1", true, 1), "append"},
        {"replace with a bad second line", songs, "replace"},
        {"replace of a record that is not there", songs, "replace"},
    };
    // input[i] goes with cases[i]. A replace line is a record number, a tab and a value. In the
    // third case the first line is valid but the second is not, so even the change to record 1
    // must not reach the file. The fourth case names record 3 of a two-record table.
    const char* input[] = {"x\n", "x\n", "1\tzz\nnot a line\n", "1\tzz\n3\tyy\n"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        testing::writeBytes(dir.file("T.DBF"), cases[i].table);
        testing::writeBytes(dir.file("in.txt"), input[i]);
        std::string out;
        EXPECT_EQ(
            tool(cases[i].command + " " + dir.file("T.DBF") + " < " + dir.file("in.txt"), &out), 1)
            << out;
        // The whole file is compared, so a header rewrite or a partly applied change also fails
        // the check.
        EXPECT_EQ(testing::readBytes(dir.file("T.DBF")), cases[i].table);
    }
}

// The tool says what went wrong as the program's error log says it.
TEST(DbftoolTest, FailureIsReportedAsTheErrorLogWordsIt) {
    ScratchFolder dir;
    std::string out;
    EXPECT_EQ(tool("dump " + dir.file("NONE.DBF"), &out), 1);
    // The message must match exactly, including the two spaces after the code and the trailing
    // newline.
    EXPECT_EQ(out, "Error DBFCDX/1001  Open error: " + dir.file("NONE.DBF") + " (DOS Error 2)\n");
}

TEST(DbftoolTest, DumpShowsRecordsAsTheEngineReadsTheirMarks) {
    ScratchFolder dir;
    // Four records of three bytes each: a mark byte and two letters. The marks are '*', 'D', 'E'
    // and '#'.
    testing::writeBytes(dir.file("T.DBF"),
                        testing::rawTable(0x03, 65, {{"NOME", 'C', 2}}, "*aaDbbEcc#dd", true, 4));
    std::string out;
    ASSERT_EQ(tool("dump " + dir.file("T.DBF"), &out), 0) << out;
    // The dump shows '*' and 'D' as deleted and 'E' and '#' as not deleted (a space).
    EXPECT_NE(out.find("1\t*\taa\n2\t*\tbb\n3\t \tcc\n4\t \tdd\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmora::tables
