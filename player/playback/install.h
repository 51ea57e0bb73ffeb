// Registers the playback commands under the names the main window's callbacks run: PRIMERO,
// ANTERIOR, SIGUIENTE, ULTIMO, EFEITO_ABERTURA (the marquee timer) and SLIDER1_CHANGE (the
// slider's end of movement). Stop and Resume are the media control's own methods.
#pragma once

#include <functional>
#include <string_view>

namespace velmora::playback {

using RegisterCommand = std::function<void(std::string_view name, std::function<void()> run)>;

// REQUIRES: registerCommand stores the command under its name (the window's command table).
void installPlaybackCommands(const RegisterCommand& registerCommand);

}  // namespace velmora::playback
