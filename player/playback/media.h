// The media control Player_1 of the main window Form_1X, by its seven operations. Each is one
// kit call on the control; without a back end every operation does nothing and reads as 0.
// Length and Position are in the back end's own unit; the program only compares them.
#pragma once

#include <cstdint>
#include <string>

#include "paths/source_place.h"
#include "player/names/main_window_controls.h"

namespace velmora::playback {

// Replaces what the control holds: the song that sounded stops, the new one is ready at its
// beginning.
void mediaOpen(const std::string& path, const SourcePlace& where = SourcePlace::current());
// Plays the open song from its position to its end and returns at once.
void mediaPlay();
// Stops the song, keeping its position; mediaResume() continues from there.
void mediaStop();
void mediaResume();
// 0 (silent) to 1000 (full).
void mediaVolume(int64_t level, const SourcePlace& where = SourcePlace::current());
int64_t mediaLength();
int64_t mediaPosition();

}  // namespace velmora::playback
