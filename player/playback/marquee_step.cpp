#include "player/playback/marquee_step.h"

#include "player/commands/start_up.h"
#include "player/runtime/library.h"
#include "player/runtime/variables.h"

namespace velmora::playback {

namespace {

// The length a text's LEN gives; 0 when the argument error it raised was let pass.
long long lengthOf(const rt::Value& text) {
    const rt::Value n = rt::LEN(text);
    return n.isNumber() ? static_cast<long long>(n.number().value) : 0;
}

}  // namespace

std::optional<MarqueeStep> advanceMarquee(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    const std::optional<long long> which = rt::wholeNumber(rt::readName("NCT"), 1071, "==");
    if (!which) return std::nullopt;
    const rt::Value text =
        *which == 1 ? rt::readName("FICHNEW") : rt::Value(commands::kPlayerTitle);
    frame.setLine(__LINE__);
    const long long length = lengthOf(text);

    frame.setLine(__LINE__);
    const std::optional<long long> before = rt::wholeNumber(rt::readName("NCTEFEITO"), 1086, "++");
    if (!before) return std::nullopt;
    const long long typed = *before + 1;
    rt::assign("NCTEFEITO", rt::Value::integer(typed));

    MarqueeStep step;
    if (typed > length) {
        rt::assign("NCTEFEITO", rt::Value::integer(0));
        rt::assign("CDESCEFEITO", rt::Value(std::string()));
        rt::assign("NCT", rt::Value::integer(*which + 1 > 2 ? 1 : *which + 1));
        step.switched = true;
        return step;
    }
    frame.setLine(__LINE__);
    const std::optional<char> next =
        rt::characterAt(text.isText() ? text.text() : std::string(), typed);
    if (!next) return std::nullopt;
    const rt::Value sofar = rt::readName("CDESCEFEITO");
    step.shown = sofar.isText() ? sofar.text() : std::string();
    step.shown += *next;
    rt::assign("CDESCEFEITO", rt::Value(step.shown));
    return step;
}

}  // namespace velmora::playback
