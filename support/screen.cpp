/*
 * Draws texts, frames and a logo on the text console and asks the user simple questions. All of it
 * works through one shared console state, the cursor and the current text attribute, so each
 * output follows a MoveCursor or continues where the last one ended. Columns and rows count from
 * 1. The plain frames share DrawFrame, while the shaded one draws its parts itself because it
 * changes colour between them.
 */
#include <morvane/strutil/strutil.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/screen.h>
#include <morvane/support/sound_signals.h>
#include <morvane/support/startup.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

// The width the screen helpers assume, whatever the window's.
constexpr int kScreenColumns = 80;

constexpr char kEnter = 13;
constexpr char kEscape = 27;

// The longest name a short text holds.
constexpr std::size_t kNameLength = 255;

// Initialised by position, so the order of the members matters. One edge character serves top and
// bottom, one side character left and right.
struct FrameCharacters {
  char top_left, edge, top_right, side, bottom_left, bottom_right;
};
// CP437 box-drawing characters.
constexpr FrameCharacters kSingleLines{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};  // ┌─┐│└┘
constexpr FrameCharacters kDoubleTop{'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'};  // ╒═╕│╘╛
constexpr FrameCharacters kDoubleSide{'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'};  // ╓─╖║╙╜

void Write(std::string_view text) {
  ConsoleWrite(text);
}
void WriteChar(char c) {
  ConsoleWrite(std::string_view(&c, 1));
}

// An edge from column left + 1 to right - 1 of a row (nothing when right is not
// beyond left + 1).
void WriteEdge(char edge, int left, int right) {
  // The check comes before the cast: a negative width would turn into a huge string length.
  if (right - left - 1 > 0) Write(std::string(static_cast<std::size_t>(right - left - 1), edge));
}

// The drawing of DrawFrameSingle, DrawFrameDoubleTop and DrawFrameDoubleSide;
// positions go to MoveCursor as their low 8 bits.
void DrawFrame(const FrameCharacters& c, int left, int top, int right, int bottom) {
  // A frame needs two rows but may be one column wide; the right-hand characters then overwrite
  // the left-hand ones.
  if (top >= bottom || right < left) return;
  const auto move = [](int column, int row) {
    MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  };
  move(left, top);
  WriteChar(c.top_left);
  WriteEdge(c.edge, left, right);
  move(right, top);
  WriteChar(c.top_right);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    move(left, row);
    WriteChar(c.side);
    move(right, row);
    WriteChar(c.side);
  }
  move(left, bottom);
  WriteChar(c.bottom_left);
  WriteEdge(c.edge, left, right);
  move(right, bottom);
  WriteChar(c.bottom_right);
}

// The maker's mark: its name in box-drawing characters between double rules,
// and a caption.
constexpr const char* kLogo[6] = {
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD",
    "\xDA\xC2\xBF\xDA\xC4\xBF\xC2\xC4\xBF\xC2  \xC2\xDA\xC4\xBF\xDA\xBF\xDA\xDA\xC4\xBF",  // ┌┬┐┌─┐┬─┐┬
                                                                                           // ┬┌─┐┌┐┌┌─┐
    "\xB3\xB3\xB3\xB3 \xB3\xC3\xC2\xD9\xC0\xBF\xDA\xD9\xC3\xC4\xB4\xB3\xB3\xB3\xC3\xB4 ",  // ││││
                                                                                           // │├┬┘└┐┌┘├─┤│││├┤
    "\xC1 \xC1\xC0\xC4\xD9\xC1\xC0\xC4 \xC0\xD9 \xC1 \xC1\xD9\xC0\xD9\xC0\xC4\xD9",  // ┴ ┴└─┘┴└─ └┘
                                                                                     // ┴ ┴┘└┘└─┘
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD",
    "  Morvane tools V1.07 ",
};
constexpr int kLogoLastColumn = 62;  // 22 columns fit on an 80-column screen
constexpr int kLogoLastRow = 19;     // 6 rows fit on a 25-row screen

}  // namespace

char AskYesNo() {
  // Remembered so that each further attempt redraws the prompt over the previous one, which also
  // wipes the rejected key from the brackets.
  const int column = CursorColumn();
  const int row = CursorRow();
  char answer = ' ';
  BeginKeyInput();
  while (answer != 'J' && answer != 'N') {
    MoveCursor(column, row);
    Write("J/N [ ]");
    // The answer belongs between the brackets, five columns on. From column 75 that is column 80,
    // still on this row; from column 76 it would be 81, so the prompt has wrapped and the place is
    // column 1 of the next row.
    if (column > 75) {
      MoveCursor((column + 5) % kScreenColumns, row + 1);
    } else {
      MoveCursor(column + 5, row);
    }
    // GetKey waits for the key KeyWaiting would report; at the end of input it
    // gives ESC at once.
    answer = UpCaseChar(GetKey());
    // Enter, space and "Y" all count as "J", and the echo below shows the letter they were turned
    // into.
    if (answer == kEnter || answer == ' ' || answer == 'Y') answer = 'J';
    if (answer == kEscape) answer = 'N';
    WriteChar(answer);
    if (answer != 'J' && answer != 'N') Tone(440, 50);
  }
  return answer;
}

ShortText AskOutputFileName() {
  const std::vector<std::string>& arguments = ProgramArguments();
  // An existing file named by the first program argument is taken without asking; a missing one
  // leads to the prompt, with no message about it.
  if (!arguments.empty() && FileExists(ShortText(arguments[0]))) return ShortText(arguments[0]);
  BeginKeyInput();
  Write("Name der auszugebenden Datei: ");
  const ShortText name(ReadConsoleLine(kNameLength));
  // Taken after the input, so the error message goes to the row where reading left the cursor.
  const int row = CursorRow();
  TextFile check;
  // The file is opened only to prove that it can be read, and closed again at once. An empty
  // answer skips the attempt and ends in the error message; the caller sees either failure as an
  // empty text.
  if (!name.empty() && OpenTextForReading(check, name)) {
    CloseText(check);
    return name;
  }
  MoveCursor(4, row);
  ConsoleWriteLine((ShortText("Fehler : nicht gefunden: ") + name).view());
  return ShortText();
}

bool OpenTextForReading(TextFile& file, const ShortText& name) {
  AssignText(file, name.view());
  ResetText(file);
  // Has to follow ResetText directly, as IoResult names no file and reports on the latest
  // operation. On success the file stays open and the caller closes it.
  return IoResult() == kIoOk;
}

void WriteAt(std::uint8_t column, std::uint8_t row, const ShortText& text) {
  MoveCursor(column, row);
  Write(text.view());
}

void WriteAtPosition(std::uint8_t column, std::uint8_t row, const ShortText& text) {
  MoveCursor(column, row);
  Write(text.view());
}

// The attribute stays in force afterwards; a caller that needs the old colour has to save and
// restore it.
void WriteAtInColour(std::uint8_t column, std::uint8_t row, std::uint8_t attribute,
                     const ShortText& text) {
  MoveCursor(column, row);
  SetTextAttribute(attribute);
  Write(text.view());
}

void WriteCentred(std::uint8_t row, const ShortText& text) {
  ShortText line = text;
  line.Truncate(kScreenColumns);
  // Cannot be negative after the cut to 80. A text of 7 characters leaves 73 and starts at column
  // 37, so the odd blank falls on the right; a full line starts at column 1.
  const int spare = kScreenColumns - static_cast<int>(line.size());
  WriteAtPosition(static_cast<std::uint8_t>(spare / 2 + 1), row, line);
  MoveCursor(1, row);
}

void WriteLineHere(const ShortText& text) {
  Write(text.view());
  // The row is read after the write, so a text that wrapped is continued below its last row.
  MoveCursor(1, CursorRow() + 1);
}

void WriteCharRepeated(char c, std::uint8_t count) {
  if (count > 0) Write(std::string(count, c));
}

void DrawFrameSingle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  DrawFrame(kSingleLines, left, top, right, bottom);
}

void DrawFrameDoubleTop(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                        std::uint8_t bottom) {
  DrawFrame(kDoubleTop, left, top, right, bottom);
}

void DrawFrameDoubleSide(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                         std::uint8_t bottom) {
  DrawFrame(kDoubleSide, left, top, right, bottom);
}

void DrawFrameShaded(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  if (top >= bottom || right < left) return;
  constexpr std::uint8_t kLit = 9;     // light blue: top and left
  constexpr std::uint8_t kShadow = 0;  // black: bottom and right
  const FrameCharacters& c = kSingleLines;
  // SetForeground changes the shared attribute, so it is kept here and put back at the end.
  const std::uint8_t saved = TextAttribute();
  SetForeground(kLit);
  MoveCursor(left, top);
  WriteChar(c.top_left);
  WriteEdge(c.edge, left, right);
  MoveCursor(left, bottom);
  WriteChar(c.bottom_left);
  SetForeground(kShadow);
  MoveCursor(right, top);
  WriteChar(c.top_right);
  // The cursor stands behind the top right corner at this point, so the bottom edge needs its own
  // move.
  MoveCursor(left + 1, bottom);
  WriteEdge(c.edge, left, right);
  MoveCursor(right, bottom);
  WriteChar(c.bottom_right);
  // Both sides of a row are drawn together, which is why the colour switches twice in each pass.
  for (int row = top + 1; row <= bottom - 1; ++row) {
    SetForeground(kLit);
    MoveCursor(left, row);
    WriteChar(c.side);
    SetForeground(kShadow);
    MoveCursor(right, row);
    WriteChar(c.side);
  }
  SetTextAttribute(saved);
}

void DrawMakerLogo(std::uint8_t column, std::uint8_t row) {
  // A position beyond either limit draws nothing at all, rather than a part of the logo.
  if (column > kLogoLastColumn || row > kLogoLastRow) return;
  for (int i = 0; i < 6; ++i) WriteAt(column, static_cast<std::uint8_t>(row + i), kLogo[i]);
}

ShortText LibraryIdentText() {
  return "Morvane runtime support library V1.07, (c) 2026 by the Morvane developers";
}

}  // namespace morvane
