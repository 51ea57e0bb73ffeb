// The chain of active procedures, innermost last, for the error stop's "Called from" lines.
//
// Every command of the program, every library or table-engine operation and every callback block
// that runs pushes a frame for as long as it runs (ProcScope). A library operation is listed with
// line 0; a block as "(b)" and the name of the procedure in which it is written. Command-local
// variables belong to the innermost command frame (not to library operations or blocks).
#pragma once

#include <string>
#include <vector>

#include "player/runtime/value.h"

namespace velmora::rt {

enum class FrameKind { Command, Library, Block };

struct Frame {
    std::string name;  // as listed: "PRIMERO", "LEN", "(b)MAIN"
    int line = 0;
    FrameKind kind = FrameKind::Command;
};

class CallStack {
  public:
    // REQUIRES: frames are pushed and popped in nested order (ProcScope does that).
    static void push(Frame f);
    static void pop();  // also ends the command-local variables of the popped frame
    static std::vector<Frame>& frames();  // outermost first
};

// Pushes a frame for the lifetime of the scope.
class ProcScope {
  public:
    explicit ProcScope(std::string name, FrameKind kind = FrameKind::Command, int line = 0);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;
    void setLine(int line);  // the current source line of this procedure

  private:
    size_t depth_;
};

// A library or table-engine operation: listed by its name with line 0.
class LibScope : public ProcScope {
  public:
    explicit LibScope(std::string name) : ProcScope(std::move(name), FrameKind::Library, 0) {}
};

// A running callback block: listed as "(b)" and its owner, with the line at which the owner
// created it.
class BlockScope : public ProcScope {
  public:
    explicit BlockScope(const Closure& block);
};

}  // namespace velmora::rt
