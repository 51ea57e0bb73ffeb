// Program texts are byte strings. A control shows them decoded as UTF-8; a byte that does not
// start or continue a well-formed UTF-8 character is shown as its Latin-1 character, so names
// written in either encoding read as their owner wrote them. An incomplete but so far valid
// character at the very end is held back: the marquee types a text byte by byte, and the
// character appears once its last byte has arrived.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velmora::kit {

// The text a control shows for the bytes b.
QString displayText(std::string_view b);

// The bytes of a text typed by the user (UTF-8).
std::string bytesOf(const QString& s);

}  // namespace velmora::kit
