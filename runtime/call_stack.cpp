/*
 * Keeps the chain of frames in one function-local vector. ProcScope records its depth and pushes a
 * frame; its destructor cuts the vector back to that depth and ends command-local variables from
 * it. StepOf adds a function to the command frame at that depth while it lasts.
 */
#include "runtime/call_stack.h"

#include <cstring>

#include "runtime/variables.h"

namespace velmora::rt {

std::vector<Frame>& CallStack::frames() {
    static std::vector<Frame> stack;
    return stack;
}

void CallStack::push(Frame f) {
    frames().push_back(std::move(f));
}

void CallStack::pop() {
    if (frames().empty()) return;
    frames().pop_back();
    // The new size is the index the popped frame had.
    dropLocalsFrom(frames().size());
}

namespace {

bool sameFunction(const SourcePlace& a, const SourcePlace& b) {
    return std::strcmp(a.function_name(), b.function_name()) == 0 &&
           std::strcmp(a.file_name(), b.file_name()) == 0;
}

}  // namespace

void noteCallSite(const SourcePlace& where) {
    std::vector<Frame>& frames = CallStack::frames();
    // A library or block frame on top stops the note, leaving the command's line as it was.
    if (frames.empty() || frames.back().kind != FrameKind::Command) return;
    Frame& f = frames.back();
    for (const SourcePlace& function : f.functions) {
        if (sameFunction(function, where)) {
            f.line = static_cast<int>(where.line());
            return;
        }
    }
}

ProcScope::ProcScope(std::string name, FrameKind kind, int line, SourcePlace made)
    : depth_(CallStack::frames().size()) {
    // Noted before the push, while the command beneath is still innermost, so that command takes
    // the line.
    if (kind == FrameKind::Library) noteCallSite(made);
    Frame f{std::move(name), line, kind, {}};
    if (kind == FrameKind::Command) f.functions.push_back(made);
    CallStack::push(std::move(f));
}

ProcScope::~ProcScope() {
    // Unwinding by an exception (a test's stop) may have left deeper frames behind.
    if (CallStack::frames().size() > depth_) CallStack::frames().resize(depth_);
    // The command-local variables of this frame and of any left behind it end with it.
    dropLocalsFrom(depth_);
}

StepOf::StepOf(ProcScope& command, SourcePlace here) : depth_(command.depth_) {
    std::vector<Frame>& frames = CallStack::frames();
    if (depth_ < frames.size()) frames[depth_].functions.push_back(here);
}

StepOf::~StepOf() {
    std::vector<Frame>& frames = CallStack::frames();
    // Keeping at least one entry never removes the command's own function.
    if (depth_ < frames.size() && frames[depth_].functions.size() > 1)
        frames[depth_].functions.pop_back();
}

BlockScope::BlockScope(const Closure& block)
    : ProcScope("(b)" + block.owner, FrameKind::Block, block.line) {}

}  // namespace velmora::rt
