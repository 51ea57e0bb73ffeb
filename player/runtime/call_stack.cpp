#include "player/runtime/call_stack.h"

#include "player/runtime/variables.h"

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
    dropLocalsFrom(frames().size());
}

ProcScope::ProcScope(std::string name, FrameKind kind, int line)
    : depth_(CallStack::frames().size()) {
    CallStack::push(Frame{std::move(name), line, kind});
}

ProcScope::~ProcScope() {
    // Unwinding by an exception (a test's stop) may have left deeper frames behind.
    if (CallStack::frames().size() > depth_) CallStack::frames().resize(depth_);
    // The command-local variables of this frame and of any left behind it end with it.
    dropLocalsFrom(depth_);
}

void ProcScope::setLine(int line) {
    if (depth_ < CallStack::frames().size()) CallStack::frames()[depth_].line = line;
}

BlockScope::BlockScope(const Closure& block)
    : ProcScope("(b)" + block.owner, FrameKind::Block, block.line) {}

}  // namespace velmora::rt
