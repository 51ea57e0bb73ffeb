// Callback blocks of the window definitions. A block written in procedure `owner` at `line`
// runs as "(b)OWNER" on the chain of active procedures, so an error stop raised inside it lists
// the block between the command it called and the loop that ran it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "runtime/call_stack.h"

namespace velmora::rt {

inline std::function<void()> block(std::string owner, int line, std::function<void()> body) {
    return [owner = std::move(owner), line, body = std::move(body)] {
        Closure c{owner, line, {}};
        BlockScope scope(c);
        body();
    };
}

}  // namespace velmora::rt
