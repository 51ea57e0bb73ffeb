#include "player/playback/marquee.h"

#include <optional>

#include "kit/facade.h"
#include "kit/loops/waits.h"
#include "kit/media/clock.h"
#include "player/names/main_window_controls.h"
#include "player/playback/marquee_step.h"
#include "player/playback/media.h"
#include "runtime/call_stack.h"

namespace velmora::playback {

// The switch step's pause, counted from the step's start: the whole text stays that long.
constexpr int kSwitchPauseMs = 400;

// The caller's line is noted before this command's frame is pushed, so that it lists the caller
// at the step that called it.
rt::Value EFEITO_ABERTURA(const SourcePlace& where) {
    rt::noteCallSite(where);
    rt::ProcScope frame("EFEITO_ABERTURA", rt::FrameKind::Command, __LINE__);
    const int64_t start = media::clock().nowMs();
    const std::optional<MarqueeStep> step = advanceMarquee(frame);
    if (!step) return rt::Value();
    if (step->switched) {
        // The whole text is shown (or it is empty): the pause, then the blank label.
        kit::waitUntilElapsed(start, kSwitchPauseMs);
    }
    // The label shows what is typed so far; blank after a switch.
    kit::SETPROPERTY(kMainWindow, kMarqueeLabel, "Value", kit::Value(step->shown));
    return rt::Value();
}

}  // namespace velmora::playback
