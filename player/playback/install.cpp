/*
 * Registers the six playback commands with the caller's registrar, each under its upper-case name.
 */
#include "player/playback/install.h"

#include "player/playback/marquee.h"
#include "player/playback/playing_loop.h"
#include "player/playback/stepping.h"
#include "player/playback/volume.h"

namespace velmora::playback {

// Each lambda throws away the command's nil result, so every registered command runs as a plain
// call with no value.
void installPlaybackCommands(const RegisterCommand& registerCommand) {
    registerCommand("PRIMERO", [] { PRIMERO(); });
    registerCommand("ANTERIOR", [] { ANTERIOR(); });
    registerCommand("SIGUIENTE", [] { SIGUIENTE(); });
    registerCommand("ULTIMO", [] { ULTIMO(); });
    registerCommand("EFEITO_ABERTURA", [] { EFEITO_ABERTURA(); });
    registerCommand("SLIDER1_CHANGE", [] { SLIDER1_CHANGE(); });
}

}  // namespace velmora::playback
