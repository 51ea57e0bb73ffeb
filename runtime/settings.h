// Numbered settings (SET) and the network-error flag.
//
// Settings the program relies on: 4 date format, 6 search path, 7 default folder, 8 exclusive,
// 11 hide deleted records, 45 automatic production index, 46 order after that open,
// 106 hard commit, 109 default table extension; century through __SETCENTURY.
#pragma once

#include <string>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::rt {

enum Setting : int {
    kSetDateFormat = 4,
    kSetPath = 6,
    kSetDefault = 7,
    kSetExclusive = 8,
    kSetDeleted = 11,
    kSetAutoOpen = 45,
    kSetAutoOrder = 46,
    kSetHardCommit = 106,
    kSetDefExtensions = 109,
};

// The setting's value before the call.
Value SET(int n, const SourcePlace& where = SourcePlace::current());
// Sets it (a text "ON"/"OFF" sets a logical setting) and returns the value before.
Value SET(int n, const Value& v, const SourcePlace& where = SourcePlace::current());

// Logical settings read by the engine.
bool setIsOn(int n);

// __SETCENTURY with no argument answers the current state; with "ON"/"OFF" or a logical it
// switches and rewrites the date format with four or two year digits; returns the state before.
bool SETCENTURY(const SourcePlace& where = SourcePlace::current());
bool SETCENTURY(const Value& v, const SourcePlace& where = SourcePlace::current());

// NETERR: the flag; with an argument sets it and returns the flag before the call.
bool NETERR();
bool NETERR(bool flag);

// Every setting back to its default, the flag cleared (the start sequence does it first, before
// the error handler is installed).
void resetSettings();

}  // namespace velmora::rt

namespace velmora::rt {

// A calendar date in the current date format (SET 4): "dd" the day, "mm" the month, "yyyy" or
// "yy" the year in four or two digits, each in either case; every other character as it stands.
std::string formatDate(int year, int month, int day);

}  // namespace velmora::rt
