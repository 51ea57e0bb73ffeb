#include "player/playback/marquee.h"

#include <optional>

#include "kit/facade.h"
#include "kit/media/clock.h"
#include "kit/waits.h"
#include "player/names/main_window.h"
#include "player/playback/marquee_step.h"
#include "player/playback/media.h"
#include "player/runtime/call_stack.h"

namespace velmora::playback {

namespace {

constexpr int kSwitchPauseMs = 400;

}  // namespace

rt::Value EFEITO_ABERTURA() {
    rt::ProcScope frame("EFEITO_ABERTURA", rt::FrameKind::Command, __LINE__);
    const int64_t start = media::clock().nowMs();
    const std::optional<MarqueeStep> step = advanceMarquee(frame);
    if (!step) return rt::Value();
    if (step->switched) {
        // The whole text is shown (or it is empty): the pause, then the blank label.
        frame.setLine(__LINE__);
        kit::waitUntilElapsed(start, kSwitchPauseMs);
    }
    frame.setLine(__LINE__);
    kit::SETPROPERTY(kMainWindow, kMarqueeLabel, "Value", kit::Value(step->shown));
    return rt::Value();
}

}  // namespace velmora::playback
