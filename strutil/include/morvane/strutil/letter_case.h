#pragma once
// Case conversion.
// Only "a".."z" and the umlauts ä ö ü (0x84 0x94 0x81) have upper-case partners
// (Ä Ö Ü: 0x8E 0x99 0x9A); every other byte, "ß" included, stays.
#include <morvane/strutil/short_text.h>

namespace morvane {

char UpCaseChar(char c);
char LowCaseChar(char c);
ShortText UpperText(ShortText text);
ShortText LowerText(ShortText text);
// LowerText, then the first character upper-cased: "HALLO WELT" -> "Hallo welt".
ShortText CapitalText(ShortText text);

}  // namespace morvane
