#pragma once
// The string utility library: pure text operations over ShortText (code page
// 437 bytes). Every operation takes its texts by value and returns a new text,
// except TakeWrappedLine and StripToPlainAscii, which change the caller's text.
// Widths, counts and positions are 8-bit; positions count from 1.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// ---- Hexadecimal and address text -------------------------------------------

// The lowest `digits` nibbles of the value, most significant first, upper case;
// a count above 8 gives leading zeros, 0 the empty text.
ShortText HexText(std::uint32_t value, std::uint8_t digits);
// "HHHH:LLLL": the upper and the lower 16 bits, 4 digits each.
ShortText SegOfsText(std::uint32_t value);
// SegOfsText of the pointer's lowest 32 bits.
ShortText AddressText(const void* pointer);
// The 8-digit text without leading zeros; 0 gives "0".
ShortText HexTextNoZeros(std::uint32_t value);

// ---- Case conversion --------------------------------------------------------
// Only "a".."z" and the umlauts ä ö ü (0x84 0x94 0x81) have upper-case partners
// (Ä Ö Ü: 0x8E 0x99 0x9A); every other byte, "ß" included, stays.

char UpCaseChar(char c);
char LowCaseChar(char c);
ShortText UpperText(ShortText text);
ShortText LowerText(ShortText text);
// LowerText, then the first character upper-cased: "HALLO WELT" -> "Hallo welt".
ShortText CapitalText(ShortText text);

// ---- Trimming, padding and cutting ------------------------------------------
// A blank is 0x20 only; the tab and 0xFF count as white space where said.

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

// ---- German number words ----------------------------------------------------

// 0..99 as a lower-case German word ("kein", "ein", "zwei" .. "neunundneuzig");
// `ending` is appended to 0 and 1 only ("keine", "eins"). 100 and more give
// GroupDigitsLong; a negative value gives its plain decimal text.
ShortText GermanNumberText(std::int32_t value, char ending);

// ---- Soundex code -----------------------------------------------------------

// Four characters: the first character upper-cased, then the digits of the
// following consonant groups, padded with "0". Equal digits merge even across
// vowels and right after the first letter ("Tymczak" T520, "Pfister" P123).
ShortText SoundexCode(const ShortText& word);

// ---- Digram text compression ------------------------------------------------
// Bytes 1..29 of a packed text stand for frequent German digrams; every other
// byte stands for itself. Plain texts holding bytes 1..29 do not come back.

// Never longer than the argument.
ShortText PackDigrams(ShortText text);
ShortText UnpackDigrams(const ShortText& packed);

// ---- English date and time text ---------------------------------------------

// The number and "st", "nd", "rd" for 1, 2, 3, "th" above 3, nothing for 0
// (so 21 gives "21th").
ShortText OrdinalText(std::uint16_t day);
// "Tuesday, the 15th of December 2026", from the local clock.
ShortText EnglishDateText();
// "HH:MM" on the 24-hour clock, from the local clock.
ShortText ClockText();

// ---- Thousands grouping -----------------------------------------------------
// Values of 1000 and more are grouped with "." ("1.234.567"); smaller and
// negative values are never grouped.

// Below 1000: the decimal text right-aligned in 3 columns ("  5", " -5").
ShortText GroupDigitsLong(std::int32_t value);
// Below 1000: the decimal text without blanks.
ShortText GroupDigitsSmall(std::int16_t value);
// Below 1000: rounded to a whole number, right-aligned in 3 columns; from 1000
// on the whole part is grouped and the fraction cut off. An infinity gives
// "inf" or "-inf", NaN gives "nan".
ShortText GroupDigitsReal(double value);

// ---- File-type classes by extension -----------------------------------------
// True when the extension of the name (after the last "." of the part behind the
// last "\", "/" or the drive's ":") begins with one of the class's entries,
// ignoring case. Only the name is looked at, never the file.

bool IsScriptFile(const ShortText& name);
bool IsMediaFile(const ShortText& name);
bool IsProgramFile(const ShortText& name);
bool IsDocumentFile(const ShortText& name);
bool IsSourceFile(const ShortText& name);

// ---- Numbers in any base ----------------------------------------------------

// The value in `base` (2..36, upper-case digits) with `fraction_digits` digits
// after a "." (cut, not rounded; no "." for 0 digits). A base outside 2..36, an
// infinity and NaN give the empty text.
ShortText BaseText(double value, std::uint8_t base, std::uint8_t fraction_digits);
// BaseText in base 36 without fraction digits.
ShortText Base36Text(std::int32_t value);

struct ParsedNumber {
  double value = 0;
  // Position of the first rejected character; 0 when the whole text was read.
  std::uint8_t error_position = 0;
};
// Reads digits (either case), one "." and one "-" anywhere ("12-" is -12); "+"
// is ignored. On an error the value holds what was read before the rejected
// character. No blanks are skipped.
ParsedNumber ParseBaseText(const ShortText& text, std::uint8_t base);

struct ParsedBase36 {
  std::int32_t value = 0;  // the fraction cut off
  std::uint16_t error_position = 0;
};
// ParseBaseText in base 36. A text whose whole value leaves the 32-bit signed
// range is refused at the digit that takes it out; the value is then what was
// read before that digit.
ParsedBase36 ParseBase36(const ShortText& text);

// ---- Roman numerals ---------------------------------------------------------

// Upper-case Roman numeral with the subtractive forms; thousands as repeated
// "M" (65535 gives 65 "M" and "DXXXV"); 0 gives the empty text. The numeral is
// always whole: the longest (59888 and up, e.g. 64888) have 76 letters.
ShortText RomanText(std::uint16_t value);

// ---- Code page conversion ---------------------------------------------------

// CP437 to CP1252 with look-alikes for the box-drawing and Greek characters;
// bytes 0x00..0x20 stay.
ShortText OemToAnsiText(ShortText text);
// CP1252 to CP437 by the same table read backwards (the lowest CP437 byte wins);
// bytes no entry gives stay.
ShortText AnsiToOemText(ShortText text);
// "─" to "-", "═" to "=", "■" to "*".
ShortText BoxToAscii(ShortText text);

// ---- Wildcard matching ------------------------------------------------------

// Full match of the text against a pattern of "*" (any run) and "?" (any one
// character), ignoring case as UpperText does. A single pass without
// backtracking: a "*" stops at the first occurrence of the character after it
// ("*AB" refuses "XAXAB"), and "?" directly after "*" uses up no character.
bool WildcardMatch(const ShortText& pattern, const ShortText& text);

}  // namespace morvane
