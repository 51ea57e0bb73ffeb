/*
 * Checks the library's text operations and division against the error handler. The fixture
 * installs a handler that records each error, together with the name of the innermost call-stack
 * frame at the moment it fires, and answers Default. TearDown restores the earlier handler. The
 * tests then expect no errors on valid input, exactly one argument error per bad value, raised
 * inside the operation's own frame, and zero from a zero divisor.
 */
#include "runtime/library.h"

#include <gtest/gtest.h>

#include "runtime/call_stack.h"
#include "runtime/error.h"

namespace velmora::rt {
namespace {

class Library : public ::testing::Test {
  protected:
    void SetUp() override {
        // setErrorHandler hands back the handler it replaces; keeping it lets TearDown put it
        // back, so later tests do not run with a lambda that captures this fixture.
        before_ = setErrorHandler([this](const ErrorRecord& e) {
            errors.push_back(e);
            // An empty name means no frame was open; the argument test compares this with the
            // operation's name to prove the error fired inside its frame.
            chainTop.push_back(CallStack::frames().empty() ? "" : CallStack::frames().back().name);
            return ErrorAnswer::Default;
        });
    }
    void TearDown() override { setErrorHandler(before_); }
    std::vector<ErrorRecord> errors;
    std::vector<std::string> chainTop;

  private:
    ErrorHandler before_;
};

TEST_F(Library, TextOperations) {
    EXPECT_EQ(LEN(Value("'La Velmora' Player v 1.00")).number().value, 26);
    EXPECT_EQ(LEN(Value("")).number().value, 0);
    // A list's length is its count of elements, here 2, whatever they hold.
    EXPECT_EQ(LEN(Value::list({Value(1.0 == 1.0), Value("x")})).number().value, 2);
    // The leading space, tab, CR and LF all go, while the inner space of the path stays.
    EXPECT_EQ(ALLTRIM(Value(" \t\r\nC:\\Music\\a b.mp3  ")).text(), "C:\\Music\\a b.mp3");
    // Only spaces are taken from the end.
    EXPECT_EQ(ALLTRIM(Value("song\t \n  ")).text(), "song\t \n");
    // Text of spaces only trims to the empty text.
    EXPECT_EQ(ALLTRIM(Value("    ")).text(), "");
    // Only the ASCII letters change case; the accented letter is kept as it was.
    EXPECT_EQ(UPPER(Value("c:\\músic\\Ab.mp3")).text(), "C:\\MúSIC\\AB.MP3");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Library, ArgumentErrorsNameTheOperationAndRunInItsFrame) {
    struct Case {
        Value (*op)(const Value&);
        int subCode;
        const char* name;
    } cases[] = {{[](const Value& v) { return LEN(v); }, 1111, "LEN"},
                 {[](const Value& v) { return ALLTRIM(v); }, 2022, "ALLTRIM"},
                 {UPPER, 1102, "UPPER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        chainTop.clear();
        // A logical, an integer and an empty Value each raise one error, so three are expected per
        // operation.
        for (const Value& bad : {Value(false), Value::integer(3), Value()})
            c.op(bad);
        ASSERT_EQ(errors.size(), 3u);
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].subsystem, "BASE");
            EXPECT_EQ(errors[i].genCode, kGenArgument);
            EXPECT_EQ(errors[i].description, "Argument error");
            EXPECT_EQ(errors[i].subCode, c.subCode);
            EXPECT_EQ(errors[i].operation, c.name);
            EXPECT_EQ(chainTop[i], c.name);
        }
    }
    // Every operation's frame has been popped again after a Default answer, so no frame is left
    // behind.
    EXPECT_TRUE(CallStack::frames().empty());
}

TEST_F(Library, AZeroDivisorAsksTheHandlerAndYieldsZero) {
    Value q = divide(Value::number(1.5, 10, 1), Value::integer(0));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].genCode, kGenZeroDivisor);
    EXPECT_EQ(errors[0].subCode, 1340);
    EXPECT_TRUE(errors[0].canDefault);
    EXPECT_EQ(q.number().value, 0);
    // Nine by three gives a whole number with no decimals, while one by four gives 0.25 rather
    // than a truncated zero.
    EXPECT_EQ(divide(Value::integer(9), Value::integer(3)).number().decimals, 0);
    EXPECT_EQ(divide(Value::integer(1), Value::integer(4)).number().value, 0.25);
}

}  // namespace
}  // namespace velmora::rt
