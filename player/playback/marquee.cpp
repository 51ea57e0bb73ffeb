#include "player/playback/marquee.h"

#include "kit/facade.h"
#include "kit/media/clock.h"
#include "kit/waits.h"
#include "player/commands/start_up.h"
#include "player/names/main_window.h"
#include "player/playback/media.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/library.h"
#include "player/runtime/variables.h"

namespace velmora::playback {

namespace {

constexpr int kSwitchPauseMs = 400;

long long whole(const rt::Value& v) {
    return v.isNumber() ? static_cast<long long>(v.number().value) : 0;
}

}  // namespace

rt::Value EFEITO_ABERTURA() {
    rt::ProcScope frame("EFEITO_ABERTURA", rt::FrameKind::Command, __LINE__);
    const int64_t start = media::clock().nowMs();

    frame.setLine(__LINE__);
    const long long which = whole(rt::readName("NCT"));
    const rt::Value text = which == 1 ? rt::readName("FICHNEW") : rt::Value(commands::kPlayerTitle);
    frame.setLine(__LINE__);
    const long long length = whole(rt::LEN(text));

    frame.setLine(__LINE__);
    const long long typed = whole(rt::readName("NCTEFEITO")) + 1;
    rt::assign("NCTEFEITO", rt::Value::integer(typed));

    std::string shown;
    if (typed > length) {
        // The whole text is shown (or it is empty): pause, blank the label, the other text next.
        frame.setLine(__LINE__);
        kit::waitUntilElapsed(start, kSwitchPauseMs);
        rt::assign("NCTEFEITO", rt::Value::integer(0));
        rt::assign("CDESCEFEITO", rt::Value(std::string()));
        rt::assign("NCT", rt::Value::integer(which + 1 > 2 ? 1 : which + 1));
    } else {
        const rt::Value before = rt::readName("CDESCEFEITO");
        shown = before.isText() ? before.text() : std::string();
        shown += text.text()[static_cast<size_t>(typed - 1)];
        rt::assign("CDESCEFEITO", rt::Value(shown));
    }

    frame.setLine(__LINE__);
    kit::SETPROPERTY(kMainWindow, kMarqueeLabel, "Value", kit::Value(shown));
    return rt::Value();
}

}  // namespace velmora::playback
