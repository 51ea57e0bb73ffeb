// Callback blocks of the window definitions. A block written in procedure `owner` at `line`
// runs as "(b)OWNER" on the chain of active procedures, so an error stop raised inside it lists
// the block between the command it called and the loop that ran it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "kit/definitions.h"
#include "player/runtime/call_stack.h"

namespace velmora::player {

inline kit::Action block(std::string owner, int line, std::function<void()> body) {
    return [owner = std::move(owner), line, body = std::move(body)] {
        rt::Closure c{owner, line, {}};
        rt::BlockScope scope(c);
        body();
    };
}

}  // namespace velmora::player
