#include <morvane/support/console/console.h>
#include <morvane/support/console/console_device.h>
#include <morvane/support/console/cursor_query.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/platform/terminal_device.h>

#include <string>

namespace morvane {
namespace {

constexpr int kMaxRows = 256;
constexpr std::uint8_t kDefaultAttribute = 7;  // the terminal's own colours
constexpr int kUnknownAttribute = -1;          // the terminal's colours are not known

struct Console {
  bool started = false;
  ConsoleBinding binding = ConsoleBinding::kPlainStream;
  TerminalHandle terminal;  // the console terminal, invalid without one
  bool escapes = false;     // false with TERM=dumb: text, CR and LF only
  bool lf_returns = false;  // without escapes, LF goes out plainly and ONLCR adds CR
  bool plain = true;        // standard output is the plain stream
  ConsoleWindow window;
  bool cursor_known = false;
  int column = 1, row = 1;  // in the window
  std::uint8_t attribute = kDefaultAttribute;
  int shown = kDefaultAttribute;  // what the terminal shows
};

Console console;

int Width() {
  return console.window.right - console.window.left + 1;
}
int Height() {
  return console.window.bottom - console.window.top + 1;
}

// Writes every byte; a failure sets the pending I/O error (write error), which
// the writer's caller reads like any other.
bool Write(TerminalHandle device, std::string_view bytes) {
  if (WriteToDevice(device, bytes)) return true;
  SetIoError(kIoWriteError);
  return false;
}

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI
// order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string SelectGraphicRendition(std::uint8_t attribute) {
  if (attribute == kDefaultAttribute) return "\x1b[0m";
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void EnsureCursorKnown() {
  if (console.cursor_known) return;
  console.cursor_known = true;
  console.column = 1;
  console.row = 1;
  if (!console.terminal.valid() || !console.escapes) return;
  if (std::optional<CursorPosition> at = AskCursorPosition(console.terminal)) {
    const int column = at->column - console.window.left + 1;
    const int row = at->row - console.window.top + 1;
    console.column = column < 1 ? 1 : column > Width() ? Width() : column;
    console.row = row < 1 ? 1 : row > Height() ? Height() : row;
  }
}

void LineFeed(std::string& out) {
  if (console.row < Height()) ++console.row;  // else the window scrolls up one row
  if (console.escapes) {
    // Index: down one row in the same column, scrolling at the bottom. A plain LF
    // would also return to column 1 (the tty's ONLCR, which is not ours to change).
    out += '\x1b';
    out += 'D';
  } else {
    out += '\n';
    if (console.lf_returns) console.column = 1;
  }
}

// Converts a text to what the terminal must receive and moves the cursor model
// as the terminal will move.
std::string Render(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t run_start = 0, run_length = 0;  // glyphs not yet converted
  auto flush_run = [&] {
    if (run_length == 0) return;
    if (console.escapes && console.shown != console.attribute) {
      out += SelectGraphicRendition(console.attribute);
      console.shown = console.attribute;
    }
    out += Cp437ToDisplayUtf8(text.substr(run_start, run_length));
    run_length = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
      flush_run();
      if (c == '\r') {
        console.column = 1;
        out += '\r';
      } else if (c == '\n') {
        LineFeed(out);
      } else if (c == '\b' && console.column > 1) {
        --console.column;
        out += '\b';
      }  // the bell is ignored: no sound, no column
      continue;
    }
    if (run_length == 0) run_start = i;
    ++run_length;
    if (console.column < Width()) {
      ++console.column;
    } else {
      // Terminals hold the cursor on the last column until the next character;
      // the console moves on at once, so the model and the screen agree.
      flush_run();
      out += '\r';
      LineFeed(out);
      console.column = 1;
    }
  }
  flush_run();
  return out;
}

// The plain stream gets the bytes as they are; the cursor model follows the
// console's rules so that positions stay meaningful.
void TrackPlain(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      console.column = 1;
    } else if (c == '\n') {
      if (console.row < Height()) ++console.row;
    } else if (c == '\b') {
      if (console.column > 1) --console.column;
    } else if (c != '\a') {
      if (console.column < Width()) {
        ++console.column;
      } else {
        console.column = 1;
        if (console.row < Height()) ++console.row;
      }
    }
  }
}

void ResetColours() {
  if (console.terminal.valid() && console.escapes && console.shown != kDefaultAttribute) {
    Write(console.terminal, "\x1b[0m");
    console.shown = kDefaultAttribute;
  }
}

// End processing: the end-of-program handlers may report on standard output
// (the platform has opened it again) and wait for a key: the terminal must be
// in its usual modes.
void BeforeEndHandlers() {
  EndAllTerminalModes();
}

void AtProgramEnd() {
  EndAllTerminalModes();
  ResetColours();
}

void WriteFromPlatform(const char* bytes, std::size_t count) {
  ConsoleWrite(std::string_view(bytes, count));
}

void BeforeChildProcess() {
  SuspendTerminalModes();
}

void AfterChildProcess() {
  ResumeTerminalModes();
  ForgetTerminalState();
}

ConsoleWindow WindowOf(TerminalHandle terminal) {
  ConsoleWindow window;
  if (const std::optional<TerminalSize> size = TerminalWindowSize(terminal)) {
    window.right = size->columns;
    window.bottom = size->rows > kMaxRows ? kMaxRows : size->rows;
  }
  return window;
}

}  // namespace

void StartConsole() {
  if (console.started) return;
  console.started = true;
  if (IsTerminal(StandardOutputDevice())) {
    console.binding = ConsoleBinding::kTerminal;
    console.terminal = StandardOutputDevice();
  } else if (OpenedTerminal tty = OpenControllingTerminal(TerminalAccess::kWrite); tty.is_open()) {
    console.binding = ConsoleBinding::kControllingTerminal;
    console.terminal = tty.Release();  // kept for the rest of the program
  }
  if (console.terminal.valid()) {
    console.plain = false;
    console.escapes = EnvironmentValue("TERM") != "dumb";
    console.lf_returns = !console.escapes && TerminalAddsCarriageReturn(console.terminal);
    console.window = WindowOf(console.terminal);
  } else {
    // No terminal at all (cron, CI, a service): carry on with the plain stream.
    console.cursor_known = true;
  }
  SetConsoleEndHooks(ConsoleEndHooks{BeforeEndHandlers, AtProgramEnd});
  SetStandardOutputWriter(WriteFromPlatform);
  SetChildProcessHooks(ChildProcessHooks{BeforeChildProcess, AfterChildProcess});
  // Also when main returns without the end processing.
  AtProcessExit(AtProgramEnd);
}

ConsoleBinding CurrentConsoleBinding() {
  return console.binding;
}

ConsoleWindow Window() {
  return console.window;
}
int WindowWidth() {
  return Width();
}
int WindowHeight() {
  return Height();
}

int CursorColumn() {
  EnsureCursorKnown();
  return console.column;
}

int CursorRow() {
  EnsureCursorKnown();
  return console.row;
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > Width() || row < 1 || row > Height()) return;
  console.cursor_known = true;
  console.column = column;
  console.row = row;
  if (console.terminal.valid() && console.escapes) {
    std::string move = "\x1b[";
    move += std::to_string(console.window.top + row - 1);
    move += ';';
    move += std::to_string(console.window.left + column - 1);
    move += 'H';
    Write(console.terminal, move);
  }
}

std::uint8_t TextAttribute() {
  return console.attribute;
}
void SetTextAttribute(std::uint8_t attribute) {
  console.attribute = attribute;
}

void SetForeground(std::uint8_t colour) {
  console.attribute = static_cast<std::uint8_t>((colour & 0x8F) | (console.attribute & 0x70));
}

void SetBackground(std::uint8_t colour) {
  console.attribute =
      static_cast<std::uint8_t>(((colour << 4) & 0x70) | (console.attribute & 0x8F));
}

void NormalColours() {
  SetForeground(7);
  SetBackground(0);
}

void SelectTextMode(int) {}

void ConsoleWrite(std::string_view text) {
  if (text.empty() || StandardOutputClosed()) return;
  if (console.plain) {
    TrackPlain(text);
    Write(StandardOutputDevice(), text);
    return;
  }
  EnsureCursorKnown();
  Write(console.terminal, Render(text));
}

void ConsoleWriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  ConsoleWrite(line);
}

void UsePlainStandardOutput() {
  IoResult();
  if (StreamWritable(StandardOutputDevice())) {
    IoResult();
    console.plain = true;
    return;
  }
  ConsoleWriteLine(ProgramFilePath() + " - ERROR: Unsupported video mode!\a");
  ConsoleWriteLine("Can not get console handle for output, aborting!");
  CloseStandardOutput();
  EndProgram(1);
}

TerminalHandle ConsoleTerminal() {
  return console.terminal;
}
bool ConsoleSendsEscapes() {
  return console.terminal.valid() && console.escapes;
}

void ForgetTerminalState() {
  console.cursor_known = !console.terminal.valid();
  console.shown = kUnknownAttribute;
}

}  // namespace morvane
