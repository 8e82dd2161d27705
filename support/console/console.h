#pragma once
// The console: an ANSI/UTF-8 terminal presented as a text console of cells with a
// window, a cursor and an attribute byte. Texts are CP437 bytes; they become
// UTF-8 only on the way to the terminal. Positions are 1-based in the window.
#include <cstdint>
#include <string_view>

namespace morvane {

// Binds standard output: the terminal on standard output, else /dev/tty opened
// for output, else the plain standard output stream (no escape sequences, bytes
// unconverted, window 80 x 25). Reads the window size. Registers the console's
// end hooks with the platform. Called once at start, after StartPlatform.
void StartConsole();

enum class ConsoleBinding { kTerminal, kControllingTerminal, kPlainStream };
ConsoleBinding CurrentConsoleBinding();

struct ConsoleWindow {
  int left = 1, top = 1, right = 80, bottom = 25;
};
ConsoleWindow Window();
int WindowWidth();   // right - left + 1
int WindowHeight();  // bottom - top + 1

// The cursor: asked of the terminal once when first needed (safely: foreground
// only, TERM not dumb, no input waiting), then tracked by the output rules.
int CursorColumn();
int CursorRow();
void MoveCursor(int column, int row);  // ignored outside the window

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink. Starts as 7,
// which stands for the terminal's own default colours.
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attribute);
void SetForeground(std::uint8_t colour);
void SetBackground(std::uint8_t colour);
void NormalColours();
void SelectTextMode(int mode);  // accepted and ignored

// Console output (standard output): CP437 bytes at the cursor in TextAttribute;
// CR, LF and BS act, BEL is ignored, every other byte is shown as a glyph. Each
// call is flushed at once.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);  // text, then CR LF

// Switches standard output to the process's plain, redirectable stream.
void UsePlainStandardOutput();

}  // namespace morvane
