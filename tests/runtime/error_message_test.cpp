/*
 * Checks how composeMessage turns an ErrorRecord into its one-line text, and which defaults
 * makeError fills in. Each case sets only the fields that change the text (severity, the has*
 * flags, file name, operation, OS code) and compares the whole string, so the order and spacing of
 * every piece are pinned down.
 */
#include <gtest/gtest.h>

#include "runtime/error_stop.h"

namespace velmora::rt {
namespace {

// Starts from makeError and then overwrites file name, operation and OS code. The empty strings
// and zero OS code used as defaults add nothing to the message, as the cases without them show.
ErrorRecord record(const char* subsystem, int gen, int sub, const char* file = "",
                   const char* op = "", int os = 0) {
    ErrorRecord e = makeError(subsystem, gen, sub);
    e.fileName = file;
    e.operation = op;
    e.osCode = os;
    return e;
}

TEST(ErrorMessage, ComposesEachPieceInOrder) {
    ErrorRecord warning = record("BASE", kGenArgument, 7, "", "X");
    // Severity 1 turns the leading word into "Warning"; every other case reads "Error".
    warning.severity = 1;
    ErrorRecord noSubsystem = record("", kGenOpen, 1001, "ARQ.dbf");
    // With hasSubsystem cleared, three question marks stand in for the subsystem. The escaped
    // "?\?\?" in the expectation keeps the compiler from reading the marks as a trigraph.
    noSubsystem.hasSubsystem = false;
    ErrorRecord noSubCode = record("DBFCDX", kGenRead, 0, "ARQ.dbf");
    noSubCode.hasSubCode = false;
    ErrorRecord noDescription = record("BASE", 0, 42, "", "F_IMPORTAR");
    // Without a description, the operation follows ": " directly after the code, with no two-space
    // gap.
    noDescription.hasDescription = false;
    ErrorRecord severe = record("DBCMD", kGenNotInUse, 2001, "", "ORDCREATE");
    // Severity 3 still reads "Error", as its expected text shows.
    severe.severity = 3;

    struct Case {
        ErrorRecord e;
        const char* message;
    } cases[] = {
        {record("DBFCDX", kGenOpen, 1001, "ARQ.dbf", "", 2),
         "Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)"},
        {record("BASE", kGenArgument, 1111, "", "LEN"), "Error BASE/1111  Argument error: LEN"},
        {record("BASE", kGenNoVariable, 1003, "", "NOME"),
         "Error BASE/1003  Variable does not exist: NOME"},
        {record("BASE", kGenArgument, 2022, "", "ALLTRIM"),
         "Error BASE/2022  Argument error: ALLTRIM"},
        {severe, "Error DBCMD/2001  Workarea not in use: ORDCREATE"},
        {record("BASE", kGenCreate, 2006, "TARVE3.mem", "", 32),
         "Error BASE/2006  Create error: TARVE3.mem (DOS Error 32)"},
        // The file name wins over the operation; a file name of blanks counts as none.
        {record("BASE", kGenOpen, 2005, "TARVE3.mem", "__MVRESTORE"),
         "Error BASE/2005  Open error: TARVE3.mem"},
        {record("BASE", kGenOpen, 2005, "   ", "__MVRESTORE"),
         "Error BASE/2005  Open error: __MVRESTORE"},
        {record("DBFCDX", kGenCorruption, 1012), "Error DBFCDX/1012  Corruption detected"},
        {record("DBFCDX", kGenDataWidth, 1054), "Error DBFCDX/1054  Data width error"},
        {record("DBFCDX", kGenWrite, 1011, "", "", 28),
         "Error DBFCDX/1011  Write error (DOS Error 28)"},
        {warning, "Warning BASE/7  Argument error: X"},
        {noSubsystem, "Error ?\?\?/1001  Open error: ARQ.dbf"},
        {noSubCode, "Error DBFCDX/???  Read error: ARQ.dbf"},
        {noDescription, "Error BASE/42: F_IMPORTAR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(composeMessage(c.e), c.message);
}

TEST(ErrorMessage, StandardDescriptionsAreEnglish) {
    // These descriptions come from makeError itself, so a record carries its text before any
    // message is composed.
    EXPECT_EQ(makeError("BASE", kGenZeroDivisor, 1340).description, "Zero divisor");
    EXPECT_EQ(makeError("DBFCDX", kGenCreate, 1006).description, "Create error");
    EXPECT_EQ(makeError("DBCMD", kGenAliasInUse, 1011).description, "Alias already in use");
    // A fresh record's severity is 2, which composes as "Error".
    EXPECT_EQ(makeError("BASE", kGenArgument, 1).severity, 2);
}

}  // namespace
}  // namespace velmora::rt
