#pragma once
// Console screen helpers: a yes/no question, a prompt for the name of a file,
// writing a text at a position (plain, in a colour, centred, at the cursor),
// repeating a character, four styles of frames in box-drawing characters, the
// maker's logo and identification line. Positions are 1-based in the console
// window; a position outside it is ignored and the text goes where the cursor
// is. Several operations assume a screen 80 columns wide, whatever the window's
// width. Every write is flushed at once. UsePlainStandardOutput, which sends
// standard output to the process's plain stream, is in support/console/console.h.
#include <morvane/strutil/short_text.h>
#include <morvane/support/console/console.h>
#include <morvane/support/platform/file.h>

#include <cstdint>

namespace morvane {

// Writes "J/N [ ]" at the cursor and waits for a key with the cursor between the
// brackets (at the start of the next row, column (c + 5) mod 80, when the prompt
// starts beyond column 75). "J", "Y", ENTER and blank (in either case) answer
// "J"; "N" and ESC answer "N"; the key is shown between the brackets, and any
// other key is refused with a 440 Hz tone of 50 ms and the prompt is written
// again. A key that gives 0 and a scan code counts as two keys. At the end of
// input the answer is "N".
char AskYesNo();

// The name of a file to write to: the first command-line parameter when it names
// an existing file; otherwise asks "Name der auszugebenden Datei: " and reads a
// line (its first 255 characters). A name that is empty or cannot be opened for
// reading is reported with "Fehler : nicht gefunden: " at column 4 of the row
// below and gives the empty text; no file is left open.
ShortText AskOutputFileName();

// Binds the text file to the name and opens it for reading; true when that
// reported no error (the pending I/O error is read and cleared). On success the
// file stays open for the caller.
bool OpenTextForReading(TextFile& file, const ShortText& name);

// MoveCursor(column, row), then the text.
void WriteAt(std::uint8_t column, std::uint8_t row, const ShortText& text);
// The same as WriteAt; WriteCentred writes through it.
void WriteAtPosition(std::uint8_t column, std::uint8_t row, const ShortText& text);
// MoveCursor(column, row), TextAttribute := attribute (which stays), the text.
void WriteAtInColour(std::uint8_t column, std::uint8_t row, std::uint8_t attribute,
                     const ShortText& text);
// The text's first 80 characters centred on an 80-column row (an odd spare
// column goes to the right), then the cursor to column 1 of that row.
void WriteCentred(std::uint8_t row, const ShortText& text);
// The text at the cursor, then the cursor to column 1 of the next row (on the
// window's last row it stays behind the text).
void WriteLineHere(const ShortText& text);
// The character count times.
void WriteCharRepeated(char c, std::uint8_t count);

// Frames with corners (left, top), (right, top), (left, bottom), (right,
// bottom); the inside is not touched. Nothing is drawn when top is not above
// bottom or right is left of left. DrawFrameSingle compares its arguments as
// 16-bit signed numbers and moves the cursor to their low 8 bits.
void DrawFrameSingle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
// Double top and bottom edges, single sides.
void DrawFrameDoubleTop(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                        std::uint8_t bottom);
// Single top and bottom edges, double sides.
void DrawFrameDoubleSide(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                         std::uint8_t bottom);
// Single lines, top and left in light blue (9), bottom and right in black (0),
// on the background in force; TextAttribute is as it was afterwards.
void DrawFrameShaded(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);

// The maker's logo, six lines of 22 characters from (column, row) down; drawn
// only when column is at most 62 and row at most 19.
void DrawMakerLogo(std::uint8_t column, std::uint8_t row);
// The library's one-line identification: maker, version, years.
ShortText LibraryIdentText();

}  // namespace morvane
