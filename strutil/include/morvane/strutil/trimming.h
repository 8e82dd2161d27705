#pragma once
// Trimming, padding and cutting.
// A blank is 0x20 only; the tab and 0xFF count as white space where said.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// The first n characters (the whole text when n is at least its length).
ShortText LeftText(const ShortText& text, std::uint8_t n);
// The last n characters (the whole text when n is at least its length).
ShortText RightText(const ShortText& text, std::uint8_t n);
// Up to `count` characters from `position` on; position 0 counts as 1; empty
// when the position lies beyond the end.
ShortText MidText(const ShortText& text, std::uint8_t position, std::uint8_t count);
// Without leading blanks and 0xFF bytes (a leading tab stays).
ShortText TrimLeft(const ShortText& text);
// Without trailing blanks, tabs and 0xFF bytes.
ShortText TrimRight(const ShortText& text);
// Cut to its first `width` characters when longer, else blanks put in front.
ShortText PadLeft(const ShortText& text, std::uint8_t width);
// Cut to its first `width` characters when longer, else blanks appended.
ShortText PadRight(const ShortText& text, std::uint8_t width);
// PadRight of TrimLeft.
ShortText LeftJustify(const ShortText& text, std::uint8_t width);
// PadLeft of TrimRight.
ShortText RightJustify(const ShortText& text, std::uint8_t width);
// Trimmed on both sides, then centred in `width` (an odd spare blank goes to the
// right) or cut to its first `width` characters.
ShortText CenterText(const ShortText& text, std::uint8_t width);
// The text before the first occurrence of c; the whole text if c does not occur.
ShortText TextBefore(const ShortText& text, char c);
// True when the text is not empty and holds only "A".."Z", "a".."z", "." and ":".
bool IsLettersOnly(const ShortText& text);
// 0 for the empty text, else 1 + the number of separators.
std::uint16_t FieldCount(const ShortText& text, char separator);
// Cut at the first byte 0, tabs and 0xFF to blanks, trimmed of blanks on both
// sides, then cut to `max_length` characters.
ShortText CleanText(const ShortText& text, std::uint8_t max_length);
// Exactly n copies of c.
ShortText RepeatChar(char c, std::uint8_t n);
// Splits the next line of at most `width` characters off the front of `text`,
// breaking after the last blank among the first `width` characters (the line
// keeps that blank), or after `width` characters when there is none. The rest
// stays in `text`.
ShortText TakeWrappedLine(ShortText& text, std::uint8_t width);
// The text with every blank deleted (tabs stay).
ShortText RemoveBlanks(const ShortText& text);
// Deletes, in place, every byte 0..31 and 128..255 and every ":".
void StripToPlainAscii(ShortText& text);

}  // namespace morvane
