#include "player/runtime/call_stack.h"

namespace velmora::rt {

std::vector<Frame>& CallStack::frames() {
    static std::vector<Frame> stack;
    return stack;
}

void CallStack::push(Frame f) { frames().push_back(std::move(f)); }

void CallStack::pop() {
    if (!frames().empty()) frames().pop_back();
}

ProcScope::ProcScope(std::string name, FrameKind kind, int line) : depth_(CallStack::frames().size()) {
    CallStack::push(Frame{std::move(name), line, kind});
}

ProcScope::~ProcScope() {
    // Unwinding by an exception (a test's stop) may have left deeper frames behind.
    CallStack::frames().resize(depth_);
}

void ProcScope::setLine(int line) {
    if (depth_ < CallStack::frames().size()) CallStack::frames()[depth_].line = line;
}

}  // namespace velmora::rt
