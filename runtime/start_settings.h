// Start-up choices that belong to no numbered setting: the character set and message language, and
// the tooltip style that the window kit reads when it defines a window. Each setter returns the
// value before the call.
#pragma once

#include <string>

#include "paths/source_place.h"

namespace velmora::rt {

// Character set and message language ("EN": single-byte text, English error descriptions).
std::string characterSet();
std::string selectCharacterSet(std::string name, const SourcePlace& where = SourcePlace::current());
std::string messageLanguage();
std::string selectMessageLanguage(std::string name,
                                  const SourcePlace& where = SourcePlace::current());

// Balloon-style tooltips for every window defined afterwards (read by the window kit).
bool tooltipBalloon();
bool SETTOOLTIPBALLOON(bool on, const SourcePlace& where = SourcePlace::current());

// Back to the state before the start sequence (tests).
void resetStartSettings();

}  // namespace velmora::rt
