// Play (PRIMERO): the loop that plays the library without end, in the path table's key order,
// going back to its first record after its last.
//
// Each pass: the name at the name table's cursor becomes the song text (FICHNEW) and the
// marquee steps; the name table moves one on (wrapping), so while a song plays its cursor stands
// one record ahead of the path table's; the path at the path table's cursor, trimmed, is opened
// and played as stored (CFILED holds it upper-cased), and its length is read once into
// NLENGTH, a variable local to the loop. Then the loop polls (poll.h) while the position is below
// NLENGTH, and moves the path table one on (wrapping). Every other command, the marquee timer
// and the slider run inside those polls. A song that Previous, Next or Last starts during the
// wait becomes the loop's song: NLENGTH takes its length, so the loop moves on when that song
// ends, neither sitting silent after a shorter one nor cutting a longer one off.
//
// What the loop guarantees beyond that:
// - No spinning: a song that does not start (its position is not below its length right after
//   Open and Play) still costs one poll. When the songs since the last one that started cover
//   the whole path table, the loop ends and PRIMERO returns; the player then waits for the
//   next command. So an empty library, or one of unplayable paths, never busies the thread.
// - No pile-up: Play while the loop runs takes it over instead of nesting a second loop: the
//   song text becomes the name at the name table's cursor (the marquee steps twice), the name
//   table moves one on, the song at the path table's cursor starts again from its beginning
//   and NLENGTH becomes its length; then the running loop goes on waiting. The depth of nested
//   calls does not grow however often Play is pressed.
// - Outside the player's layout (song_cursor.h) Play does nothing; a running loop that finds
//   the layout gone after a song polls until OPENBASEX gives it back, then goes on from the
//   tables' first records.
#pragma once

#include "runtime/value.h"

namespace velmora::playback {

// Returns nil once the loop has ended (see above), or at once outside the player's layout or
// when it took over a running loop.
rt::Value PRIMERO();

// Whether a playing loop is running.
bool playingLoopRunning();

// Called by Previous, Next and Last right after they opened and started a song, with work
// area 1 selected. While a loop runs, its wait from then on lasts for that song: NLENGTH becomes
// its length, and the count of songs that did not start begins again there, since the loop
// goes on from where the command moved the path table. Without a loop it does nothing.
void takeSteppedSong();

}  // namespace velmora::playback
