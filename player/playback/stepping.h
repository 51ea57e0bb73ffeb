// Previous, Next and Last: stop the song, move the path table (one back, one on, to its last
// record), open and start the path there as stored, move the name table the same way and make
// its name the song text, with one marquee step. They do not wrap: one back from the first
// record stays there (the song starts again); one on from the last reaches the end-of-file
// position, where path and name are empty. They start no loop; during playback the running loop
// waits for the song they started (its length becomes NLENGTH) and then moves on from where they
// left the path table.
//
// Outside the player's layout (song_cursor.h) they do nothing. Each returns nil with work
// area 2 selected (or, doing nothing, the selection unchanged).
#pragma once

#include "runtime/value.h"

namespace velmora::playback {

rt::Value ANTERIOR();
rt::Value SIGUIENTE();
rt::Value ULTIMO();

}  // namespace velmora::playback
