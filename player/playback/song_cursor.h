// The player's place in the library: the current record of the path table ARQ in work area 1
// and of the name table SINGLE in work area 2, as OPENBASEX leaves them. Nothing else holds it.
#pragma once

#include <string>

#include "paths/source_place.h"

namespace velmora::playback {

inline constexpr int kPathArea = 1;
inline constexpr int kNameArea = 2;

// True when area 1 holds ARQ and area 2 holds SINGLE. Not so while the library window has the
// tables under its own aliases, after an import whose file dialog was cancelled (only the path
// table open), or while no table is open. Changes no selection.
bool inPlayerLayout();

// Selects the area (DBSELECTAREA).
void selectArea(int area, const SourcePlace& where = SourcePlace::current());

// NOME of the current area's record, trimmed (ALLTRIM): blank at the end-of-file position.
// A NOME that is not a text stops the program (BASE/2022, ALLTRIM).
std::string trimmedNome();

// The current area's table one record on; past its last record, back to its first. True when
// it went back to the first.
bool skipWrapping(const SourcePlace& where = SourcePlace::current());

// The current area's table moved without wrapping: one back (staying on the first record), one
// on (reaching the end-of-file position after the last) or to the last record in key order.
enum class Move { Back, On, Last };
void moveTable(Move m);

}  // namespace velmora::playback
