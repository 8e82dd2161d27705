#pragma once
// Code page conversion.
#include <morvane/strutil/short_text.h>

namespace morvane {

// CP437 to CP1252 with look-alikes for the box-drawing and Greek characters;
// bytes 0x00..0x20 stay.
ShortText OemToAnsiText(ShortText text);
// CP1252 to CP437 by the same table read backwards (the lowest CP437 byte wins);
// bytes no entry gives stay.
ShortText AnsiToOemText(ShortText text);
// "─" to "-", "═" to "=", "■" to "*".
ShortText BoxToAscii(ShortText text);

}  // namespace morvane
