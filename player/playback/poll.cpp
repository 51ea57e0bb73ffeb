/*
 * One poll runs the observer if one is set, then handles pending messages, then waits with
 * INKEY(1). Each library call runs inside a scope that names the caller's place.
 */
#include "player/playback/poll.h"

#include "kit/facade.h"
#include "kit/loops/waits.h"
#include "runtime/call_stack.h"

namespace velmora::playback {

namespace {

PollObserver& observerSlot() {
    static PollObserver o;
    return o;
}

}  // namespace

PollObserver setPollObserver(PollObserver observer) {
    PollObserver before = std::move(observerSlot());
    observerSlot() = std::move(observer);
    return before;
}

void pollOnce(const SourcePlace& where) {
    // The observer is copied out before it runs, so it may call setPollObserver and replace itself
    // while running.
    if (PollObserver o = observerSlot()) o();
    {
        rt::LibScope scope("PROCESSMESSAGES", where);
        kit::PROCESSMESSAGES();
    }
    rt::LibScope scope("INKEY", where);
    kit::INKEY(1);
}

}  // namespace velmora::playback
