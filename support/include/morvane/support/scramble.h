#pragma once
// Keyed, reversible scrambling of short texts. It only hides a text from a
// casual look: anyone with the text can undo it (there are just 256 keys), so
// it is not encryption and protects nothing.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// Each byte b becomes ((b - key) mod 256) with all bits inverted, then
// PositionXor runs. Same length as the text; any byte value may appear.
ShortText ScrambleText(ShortText text, std::uint8_t key);
// Undoes ScrambleText with the same key.
ShortText UnscrambleText(ShortText text, std::uint8_t key);
// In place: the byte at each position i (from 1) of a text of length n becomes
// itself XOR i XOR n. Applying it twice gives the text back.
void PositionXor(ShortText& text);

}  // namespace morvane
