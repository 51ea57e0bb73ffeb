/*
 * Tests of the runtime's variable store. They cover names matched without regard to case,
 * program-wide variables declared with MVPUBLIC, and command-local ones made by createLocal or by
 * assigning a name no visible variable has. They also cover reads where a field of the current
 * table comes before a variable. Each ProcScope stands for a running command, and leaving it ends
 * that command's locals. The fixture resets the store and the call stack around every test and
 * puts in an error handler that records each error and answers through onError when a test sets
 * it, Default otherwise.
 */
#include "runtime/variables.h"

#include <gtest/gtest.h>

#include <map>

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "tests/support/bounded_retry.h"

namespace velmora::rt {
namespace {

// A current work area whose table has the given fields.
class TableFields : public FieldSource {
  public:
    // Field values by name; the lookup matches the key exactly, so tests store names already in
    // upper case.
    std::map<std::string, Value> fields;
    // A hit gives the field's value; nullopt lets the read go on to the variables.
    std::optional<Value> readField(std::string_view name) override {
        auto it = fields.find(std::string(name));
        if (it == fields.end()) return std::nullopt;
        return it->second;
    }
};

class VariableStore : public ::testing::Test {
  protected:
    void SetUp() override {
        resetVariables();
        CallStack::frames().clear();
        // The handler replaced here is kept in before_ and put back in TearDown, so later tests
        // get the handler they had.
        before_ = setErrorHandler([this](const ErrorRecord& e) {
            errors.push_back(e);
            if (onError) return onError(e);
            return ErrorAnswer::Default;
        });
    }
    void TearDown() override {
        // Cleared first because a test's TableFields lives on that test's stack and is gone once
        // the test ends.
        setFieldSource(nullptr);
        setErrorHandler(before_);
        resetVariables();
        CallStack::frames().clear();
    }
    // Every error raised during the test, in the order raised.
    std::vector<ErrorRecord> errors;
    // When set, it chooses the answer to each error; while empty the handler answers Default.
    std::function<ErrorAnswer(const ErrorRecord&)> onError;

  private:
    ErrorHandler before_;
};

TEST_F(VariableStore, NamesIgnoreCaseAndAreListedUpperCase) {
    ProcScope main("MAIN");
    MVPUBLIC({"fichNew", "Nct"});
    assign("FICHNEW", Value("title"));
    assign("nct", Value::integer(1));
    // Declared as "fichNew", assigned as "FICHNEW", read as "FichNew": all three reach one
    // variable.
    EXPECT_EQ(readName("FichNew").text(), "title");
    auto all = visibleVariables();
    ASSERT_EQ(all.size(), 2u);
    // Listed in descending byte order, so "NCT" comes before "FICHNEW" because 'N' is above 'F'.
    EXPECT_EQ(all[0].first, "NCT");
    EXPECT_EQ(all[1].first, "FICHNEW");
}

TEST_F(VariableStore, PublicStartsFalseAndRedeclaringKeepsTheValue) {
    ProcScope main("MAIN");
    MVPUBLIC("P_GETFILE");
    // A fresh MVPUBLIC holds logical false.
    EXPECT_FALSE(readVariable("P_GETFILE").logical());
    assign("P_GETFILE", Value("C:/music"));
    // Declaring the same name again in another case keeps the value assigned in between.
    MVPUBLIC("p_getfile");
    EXPECT_EQ(readVariable("P_GETFILE").text(), "C:/music");
    // A visible command-local variable is left alone too, and no program-wide one is made.
    {
        ProcScope apoyox("APOYOX");
        createLocal("VARIOS", Value::integer(7));
        MVPUBLIC("VARIOS");
        EXPECT_EQ(readVariable("VARIOS").number().value, 7);
    }
    // Once APOYOX ends nothing named VARIOS is left, so the MVPUBLIC inside it made no
    // program-wide variable.
    EXPECT_FALSE(findVariable("VARIOS").has_value());
}

TEST_F(VariableStore, LocalsEndWithTheirCommandAndUnhideTheOuterVariable) {
    ProcScope main("MAIN");
    MVPUBLIC("X");
    assign("X", Value("outer"));
    {
        ProcScope cmd("PRIMERO");
        createLocal("x", Value("inner"));
        EXPECT_EQ(readName("X").text(), "inner");
        {
            // Assignment inside a called command reaches the visible (local) one.
            ProcScope callee("EFEITO_ABERTURA");
            assign("X", Value("changed"));
            assign("NLENGTH", Value::integer(5));  // new: local to EFEITO_ABERTURA
        }
        EXPECT_EQ(readName("X").text(), "changed");
        EXPECT_FALSE(findVariable("NLENGTH").has_value());
    }
    EXPECT_EQ(readName("X").text(), "outer");
    // Only the public X remains; the locals of PRIMERO and its callee ended with their scopes.
    ASSERT_EQ(visibleVariables().size(), 1u);
}

TEST_F(VariableStore, AssignmentCreatesInTheInnermostCommandNotInALibraryOperationOrBlock) {
    ProcScope main("MAIN");
    {
        ProcScope cmd("PRIMERO");
        {
            LibScope lib("__MVRESTORE");
            // Neither the library frame nor the block counts as a command, so the new variable
            // goes to PRIMERO.
            BlockScope block(Closure{"MAIN", 12, {}});
            assign("NLENGTH", Value::integer(180));
        }
        // Still there: it belongs to PRIMERO, not to the library frame or the block.
        EXPECT_EQ(readName("NLENGTH").number().value, 180);
        // A second assignment while it is visible changes it rather than making another.
        assign("NLENGTH", Value::integer(200));
        // One entry: the second assignment updated the existing NLENGTH.
        EXPECT_EQ(visibleVariables().size(), 1u);
    }
    EXPECT_FALSE(findVariable("NLENGTH").has_value());
}

TEST_F(VariableStore, AFieldOfTheCurrentTableHidesAVariableFromReadsButNotFromAssignment) {
    ProcScope main("MAIN");
    TableFields table;
    table.fields["NCT"] = Value("field value");
    setFieldSource(&table);
    MVPUBLIC("NCT");
    assign("NCT", Value::integer(2));
    // readName takes the table's field first; readVariable looks only at variables and sees the
    // assigned 2.
    EXPECT_EQ(readName("NCT").text(), "field value");
    EXPECT_EQ(readVariable("NCT").number().value, 2);
    setFieldSource(nullptr);
    // With no field source, readName falls back to the variable.
    EXPECT_EQ(readName("NCT").number().value, 2);
}

TEST_F(VariableStore, AMissingNameRaisesVariableDoesNotExistWithRetry) {
    ProcScope main("MAIN");
    // No variable or field named "nome": the handler answers Default, the read gives nil, and the
    // error names the operation in upper case.
    Value v = readName("nome");
    EXPECT_TRUE(v.isNil());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "BASE");
    EXPECT_EQ(errors[0].genCode, 14);
    EXPECT_EQ(errors[0].subCode, 1003);
    EXPECT_EQ(errors[0].description, "Variable does not exist");
    EXPECT_EQ(errors[0].operation, "NOME");
    EXPECT_TRUE(errors[0].canRetry);
    EXPECT_FALSE(errors[0].canDefault);

    // Told to retry, the read looks again and finds what the handler made meanwhile.
    errors.clear();
    velmora::testing::BoundedRetry retry(3);
    // The handler declares NOME before answering Retry, so the second look succeeds and only one
    // error is recorded.
    onError = [&retry](const ErrorRecord& e) {
        MVPUBLIC("NOME");
        return retry(e);
    };
    // The variable MVPUBLIC made holds logical false, hence a logical value.
    EXPECT_TRUE(readName("NOME").isLogical());
    EXPECT_EQ(errors.size(), 1u);
    // Cleared before the lambda's captured retry leaves scope.
    onError = nullptr;
}

TEST_F(VariableStore, ListingShowsEachNameOnceWithTheVisibleValueInDescendingByteOrder) {
    ProcScope main("MAIN");
    for (const char* n : {"FICHNEW", "NCT", "NCTEFEITO", "CDESCEFEITO", "CFILED", "_A", "Z9"})
        MVPUBLIC(n);
    ProcScope cmd("APOYOX");
    // This local NCT hides the public NCT of the same name.
    createLocal("NCT", Value::integer(9));
    auto all = visibleVariables();
    std::vector<std::string> names;
    for (auto& [name, value] : all)
        names.push_back(name);
    // Descending bytes: '_' is above 'Z', which is above 'N'; "NCTEFEITO" precedes its prefix
    // "NCT"; 'F' above 'D' puts "CFILED" before "CDESCEFEITO". NCT appears once.
    EXPECT_EQ(names, (std::vector<std::string>{"_A", "Z9", "NCTEFEITO", "NCT", "FICHNEW", "CFILED",
                                               "CDESCEFEITO"}));
    // Entry 3 is NCT and carries the local's 9, not the public's false.
    EXPECT_EQ(all[3].second.number().value, 9);
}

TEST_F(VariableStore, ALocalCreatedWithNoCommandRunningLivesOn) {
    // Made with no command running, so it is not tied to PRIMERO, which starts and ends after it.
    createLocal("LATE", Value(true));
    { ProcScope cmd("PRIMERO"); }
    EXPECT_TRUE(findVariable("LATE").has_value());
}

}  // namespace
}  // namespace velmora::rt
