#pragma once
// Roman numerals.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// Upper-case Roman numeral with the subtractive forms; thousands as repeated
// "M" (65535 gives 65 "M" and "DXXXV"); 0 gives the empty text. The numeral is
// always whole: the longest (59888 and up, e.g. 64888) have 76 letters.
ShortText RomanText(std::uint16_t value);

}  // namespace morvane
