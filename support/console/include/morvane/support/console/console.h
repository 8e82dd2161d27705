#pragma once
// The console: an ANSI/UTF-8 terminal presented as a text console of cells with a
// window, a cursor and an attribute byte. Texts are CP437 bytes; they become
// UTF-8 only on the way to the terminal. Positions are 1-based in the window.
#include <cstdint>
#include <string_view>

namespace morvane {

// Binds standard output: the terminal on standard output, else /dev/tty opened
// for output, else the plain standard output stream (no escape sequences, bytes
// unconverted, window 80 x 25, cursor in column 1). Reads the window size.
// Registers the console's hooks with the platform: end processing (standard
// output writable again before the end-of-program handlers, terminal modes and
// colours restored at the very end), the standard output writer (so report lines
// written by the platform reach the terminal in its encoding) and child
// processes. Called once at start, after StartPlatform; nothing here asks the
// terminal anything yet (see CursorColumn).
void StartConsole();

enum class ConsoleBinding { kTerminal, kControllingTerminal, kPlainStream };
ConsoleBinding CurrentConsoleBinding();

struct ConsoleWindow {
  int left = 1, top = 1, right = 80, bottom = 25;
};
ConsoleWindow Window();
int WindowWidth();   // right - left + 1
int WindowHeight();  // bottom - top + 1

// The cursor: asked of the terminal once when first needed (one round trip; only
// when that is safe: foreground, TERM not dumb, no input waiting; otherwise column
// 1, row 1), then tracked by the output rules below. A MoveCursor before any
// other need makes the question unnecessary.
int CursorColumn();
int CursorRow();
// Ignored outside the window. With TERM=dumb the terminal cannot follow (no
// escape sequences); the console's position moves all the same.
void MoveCursor(int column, int row);

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink (DOS colour
// order). Starts as 7, which stands for the terminal's own default colours (a
// terminal cannot tell its colours); every other value is shown with explicit
// colours. Sent to the terminal only when the attribute of the text written
// differs from the one the terminal shows; reset at the end of the program.
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attribute);
void SetForeground(std::uint8_t colour);
void SetBackground(std::uint8_t colour);
void NormalColours();
void SelectTextMode(int mode);  // accepted and ignored

// Console output (standard output): CP437 bytes at the cursor in TextAttribute;
// CR goes to the left edge, LF one row down keeping the column, BS one column left
// but not past the edge, BEL is ignored (not sent); every other byte is shown as
// its CP437 glyph, never as a control. Output continues at the start of the next
// row after the right edge and scrolls the window below its bottom. Each call is
// written at once. A failed write sets the pending I/O error 101. Nothing is
// written while standard output is closed (support/platform/end.h).
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);  // text, then CR LF

// Switches standard output to the process's plain, redirectable stream: bytes go
// out unchanged, TextAttribute and the window no longer apply to them, while
// MoveCursor still moves the console's cursor. When the stream cannot be written
// it reports so on the console and ends the program with exit code 1.
void UsePlainStandardOutput();

}  // namespace morvane
