// The marquee of the main window: the label LbMucaAtual types the song text (FICHNEW) and the
// player's title in turn, one character per step, with a pause of 0.4 s after each whole text.
//
// State, all program-wide variables: NCT (1 the song text, 2 the title), NCTEFEITO (characters
// of the current text typed so far) and CDESCEFEITO (the characters shown).
// Invariant: after every step LEN(CDESCEFEITO) == NCTEFEITO and the label shows CDESCEFEITO.
// The characters shown need not all come from the current text: a new song text is taken up
// at the position already reached, without starting over.
#pragma once

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::playback {

// One step. FICHNEW is read afresh at each step. A text of n characters is typed in n steps and
// followed by a switch step, which waits until 0.4 s after its own start (handling no message),
// blanks the label and selects the other text. A song text that is not a text stops the program
// with "Error BASE/1111  Argument error: LEN". Runs from the 100 ms timer Timer_Abertura and
// from the playback commands right after they set FICHNEW; the line of such a call (`where`) is
// the calling command's line while the step runs.
rt::Value EFEITO_ABERTURA(const SourcePlace& where = SourcePlace::current());

}  // namespace velmora::playback
