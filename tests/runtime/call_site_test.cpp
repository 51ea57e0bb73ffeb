// A command's line in the chain of active procedures is the line of the last call it made of the
// runtime, the engine or the kit: taken by the call itself, from its own function or a step of
// it, and from nowhere else.
#include <gtest/gtest.h>

#include "runtime/call_stack.h"
#include "runtime/callback_block.h"
#include "runtime/variables.h"

namespace velmora::rt {
namespace {

class CallSite : public ::testing::Test {
  protected:
    void SetUp() override {
        CallStack::frames().clear();
        resetVariables();
        MVPUBLIC("X");
    }
    void TearDown() override {
        CallStack::frames().clear();
        resetVariables();
    }
    static int lineOf(const char* name) {
        for (const Frame& f : CallStack::frames())
            if (f.name == name) return f.line;
        return -1;
    }
};

// Neither a step nor passing on its caller's place: its calls leave the command's line alone.
void plainHelper() {
    assign("X", Value::integer(1));
}

// Passes on its caller's place: its calls count at the line it was called from.
void placedHelper(const SourcePlace& where = SourcePlace::current()) {
    assign("X", Value::integer(2), where);
}

// A step of the command: its own calls set the command's line.
int stepOf(ProcScope& command) {
    const StepOf step(command);
    assign("X", Value::integer(3));
    return __LINE__ - 1;
}

TEST_F(CallSite, TheLineIsTheLastCallOfTheCommandItself) {
    ProcScope command("CMD", FrameKind::Command, 7);
    EXPECT_EQ(lineOf("CMD"), 7);  // as made, before any call
    assign("X", Value::integer(0));
    const int first = __LINE__ - 1;
    EXPECT_EQ(lineOf("CMD"), first);

    plainHelper();
    EXPECT_EQ(lineOf("CMD"), first);
    placedHelper();
    const int placed = __LINE__ - 1;
    EXPECT_EQ(lineOf("CMD"), placed);
    const int inStep = stepOf(command);
    EXPECT_EQ(lineOf("CMD"), inStep);
    EXPECT_EQ(CallStack::frames().back().functions.size(), 1u);  // the step has ended
}

TEST_F(CallSite, BlocksAndLibraryFramesKeepTheirLinesAndTheCommandsToo) {
    ProcScope command("CMD", FrameKind::Command, 7);
    readName("X");
    const int before = __LINE__ - 1;
    {
        // A block's body runs in the block's frame: neither it nor the command takes a line.
        BlockScope block(Closure{"CMD", 3, {}});
        assign("X", Value::integer(4));
        EXPECT_EQ(lineOf("(b)CMD"), 3);
    }
    {
        // A library frame opened without a place, around some other call.
        LibScope lib("SOMETHING");
        assign("X", Value::integer(5));
        EXPECT_EQ(lineOf("SOMETHING"), 0);
    }
    EXPECT_EQ(lineOf("CMD"), before);
    // A library frame opened with the caller's place notes it first.
    { LibScope lib("OP", SourcePlace::current()); }
    EXPECT_EQ(lineOf("CMD"), __LINE__ - 1);
}

}  // namespace
}  // namespace velmora::rt
