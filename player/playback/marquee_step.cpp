#include "player/playback/marquee_step.h"

#include "commands/start_up.h"
#include "runtime/library.h"
#include "runtime/variables.h"

namespace velmora::playback {

namespace {
// The length a text's LEN gives; 0 when the argument error it raised was let pass. LEN is called
// at the caller's place.
long long lengthOf(const rt::Value& text, const SourcePlace& where = SourcePlace::current()) {
    const rt::Value n = rt::LEN(text, where);
    return n.isNumber() ? static_cast<long long>(n.number().value) : 0;
}
}  // namespace

std::optional<MarqueeStep> advanceMarquee(rt::ProcScope& frame) {
    const rt::StepOf inStep(frame);  // the marquee step of EFEITO_ABERTURA is written here
    const std::optional<long long> which = rt::wholeNumber(rt::readName("NCT"), 1071, "==");
    if (!which) return std::nullopt;
    const rt::Value text =
        *which == 1 ? rt::readName("FICHNEW") : rt::Value(commands::kPlayerTitle);
    // Its length, as LEN gives it.
    const long long length = lengthOf(text);

    // The letters typed so far, one more now.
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
    // The next letter added to the text shown so far.
    const std::optional<char> next = rt::characterAt(text.isText() ? text.text() : "", typed);
    if (!next) return std::nullopt;
    const rt::Value sofar = rt::readName("CDESCEFEITO");
    step.shown = sofar.isText() ? sofar.text() : std::string();
    step.shown += *next;
    rt::assign("CDESCEFEITO", rt::Value(step.shown));
    return step;
}

}  // namespace velmora::playback
