// The marquee's step without the window: what the program-wide variables NCT, NCTEFEITO and
// CDESCEFEITO become and what the label is to show. EFEITO_ABERTURA (marquee.h) adds the clock,
// the switch step's pause and the label; the settings fuzz target drives this part alone.
//
// The counters are program-wide variables that the settings file (or a field of the same name in
// the current table) can give any value: each is checked as a whole number before it selects a
// text or a character, and a wrong one raises the argument error of the operation that uses it
// (BASE/1071 "==" for NCT, BASE/1086 "++" for NCTEFEITO, BASE/1110 SUBSTR for a position before
// the text), as a song text that is not a text raises BASE/1111 LEN.
#pragma once

#include <optional>
#include <string>

#include "runtime/call_stack.h"

namespace velmora::playback {

struct MarqueeStep {
    bool switched = false;  // the whole text was shown: pause, blank label, the other text next
    std::string shown;      // the label's new text (empty on a switch step)
};

// One step on the variables; frame is the calling command's, whose line follows the step.
// Nothing when an argument error was raised and let pass: the variables then stand as they were
// when it arose.
std::optional<MarqueeStep> advanceMarquee(rt::ProcScope& frame);

}  // namespace velmora::playback
