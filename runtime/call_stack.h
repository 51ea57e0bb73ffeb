// The chain of active procedures, innermost last, for the error stop's "Called from" lines.
//
// Every command of the program, every library or table-engine operation and every callback block
// that runs pushes a frame for as long as it runs (ProcScope). A library operation is listed with
// line 0; a block as "(b)" and the name of the procedure in which it is written. Command-local
// variables belong to the innermost command frame (not to library operations or blocks).
//
// A command's current line is taken by the calls it makes: each entry call of the runtime, the
// table engine and the window kit has a defaulted SourcePlace argument and hands it to
// noteCallSite(), which makes its line the command's line when the call is written in the
// command's own function or in one of its steps (StepOf). A helper function that is no step
// leaves the line where its caller's last call put it; one that passes on its caller's place
// (a `where` argument of its own) makes its calls count at the line it was called from.
#pragma once

#include <string>
#include <vector>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::rt {

enum class FrameKind { Command, Library, Block };

struct Frame {
    std::string name;  // as listed: "PRIMERO", "LEN", "(b)MAIN"
    int line = 0;
    FrameKind kind = FrameKind::Command;
    // A command's functions, whose calls set `line`: the one that made the frame, then the steps
    // now running (StepOf).
    std::vector<SourcePlace> functions;
};

class CallStack {
  public:
    // REQUIRES: frames are pushed and popped in nested order (ProcScope does that).
    static void push(Frame f);
    static void pop();  // also ends the command-local variables of the popped frame
    static std::vector<Frame>& frames();  // outermost first
};

// A call of the runtime, the engine or the kit written at `where`: when the innermost frame is a
// command and `where` lies in one of its functions, the command's line becomes that of `where`.
// A call from anywhere else (a helper, a block's body, inside a library operation, a table view
// reading its rows) changes no line.
void noteCallSite(const SourcePlace& where);

// Pushes a frame for the lifetime of the scope. A command's own function is the one it is made
// in; a library operation's frame is made at its call site, which is noted first.
class ProcScope {
  public:
    explicit ProcScope(std::string name, FrameKind kind = FrameKind::Command, int line = 0,
                       SourcePlace made = SourcePlace::current());
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;

  private:
    friend class StepOf;
    size_t depth_;
};

// A step of a command, a function of its own (in the command's file or another) to which the
// command hands its frame: while the scope lasts, the calls written in the step's function set
// the command's line too.
class StepOf {
  public:
    explicit StepOf(ProcScope& command, SourcePlace here = SourcePlace::current());
    ~StepOf();
    StepOf(const StepOf&) = delete;
    StepOf& operator=(const StepOf&) = delete;

  private:
    size_t depth_;
};

// A library or table-engine operation: listed by its name with line 0. An entry call of the
// engine or the runtime hands on its own call's place (`where`), which is noted first; one
// opened without a place (around a kit call inside a command, say) changes no line.
class LibScope : public ProcScope {
  public:
    explicit LibScope(std::string name, const SourcePlace& where = SourcePlace())
        : ProcScope(std::move(name), FrameKind::Library, 0, where) {}
};

// A running callback block: listed as "(b)" and its owner, with the line at which the owner
// created it.
class BlockScope : public ProcScope {
  public:
    explicit BlockScope(const Closure& block);
};

}  // namespace velmora::rt
