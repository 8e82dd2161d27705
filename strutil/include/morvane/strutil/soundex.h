#pragma once
// Soundex code.
#include <morvane/strutil/short_text.h>

namespace morvane {

// Four characters: the first character upper-cased, then the digits of the
// following consonant groups, padded with "0". Equal digits merge even across
// vowels and right after the first letter ("Tymczak" T520, "Pfister" P123).
ShortText SoundexCode(const ShortText& word);

}  // namespace morvane
