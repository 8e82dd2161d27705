#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/terminal_device.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../terminal_host.h"
#include "wide_text.h"
#include "win32_calls.h"

// The terminal device on the Win32 console. The console layer speaks to a
// terminal: UTF-8 text, a few ANSI sequences (colours, cursor position, index)
// and two questions (cursor position, device attributes); keys come back as
// UTF-8 and key sequences. Here that terminal is the Win32 console itself:
// text goes out through WriteConsoleW, the sequences become
// SetConsoleTextAttribute and SetConsoleCursorPosition, the questions are
// answered from GetConsoleScreenBufferInfo without asking anyone, and keys are
// read as events with ReadConsoleInputW and given their sequences here.

namespace morvane {
namespace {

HANDLE Win32Handle(TerminalHandle handle) {
  return reinterpret_cast<HANDLE>(handle.value);
}
TerminalHandle HandleOf(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return TerminalHandle{};
  return TerminalHandle{reinterpret_cast<std::intptr_t>(handle)};
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && win32.GetConsoleMode(handle, &mode);
}

// A console input handle answers the input-event count; an output handle does not.
bool IsConsoleInput(HANDLE handle) {
  DWORD events = 0;
  return IsConsole(handle) && win32.GetNumberOfConsoleInputEvents(handle, &events);
}

OpenedTerminal OpenConsole(const wchar_t* name) {
  return OpenedTerminal(HandleOf(win32.CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, 0, nullptr)));
}

// The console's input, where its modes and keys live, for any of its handles:
// the handle itself when it is the input, else the process's console input
// (opened once and kept).
HANDLE InputOf(HANDLE terminal) {
  if (IsConsoleInput(terminal)) return terminal;
  const HANDLE standard = win32.GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsoleInput(standard)) return standard;
  static const HANDLE opened = Win32Handle(OpenConsole(L"CONIN$").Release());
  return opened;
}

// --- Answers to the terminal questions, kept for the next read.

std::string pending_answers;

void AnswerCursorPosition(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!win32.GetConsoleScreenBufferInfo(output, &info)) return;
  // 1-based and relative to the window, as a terminal counts.
  pending_answers += "\x1b[" + std::to_string(info.dwCursorPosition.Y - info.srWindow.Top + 1) +
                     ';' + std::to_string(info.dwCursorPosition.X - info.srWindow.Left + 1) + 'R';
}

// --- Output: text and the sequences the console layer sends.

// The attribute the console had when this process first wrote: what "the
// terminal's own colours" (SGR 0) are.
WORD start_attribute = 0;
bool start_attribute_known = false;

WORD StartAttribute(HANDLE output) {
  if (!start_attribute_known) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    start_attribute = win32.GetConsoleScreenBufferInfo(output, &info) ? info.wAttributes : 7;
    start_attribute_known = true;
  }
  return start_attribute;
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to
// the console's bits (blue 1, green 2, red 4).
WORD ConsoleColour(int ansi) {
  return static_cast<WORD>(((ansi & 1) ? 4 : 0) | (ansi & 2) | ((ansi & 4) ? 1 : 0));
}

void SelectGraphicRendition(HANDLE output, std::string_view parameters) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!win32.GetConsoleScreenBufferInfo(output, &info)) return;
  WORD attribute = info.wAttributes & 0xFF;
  std::size_t start = 0;
  do {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    const int value = std::atoi(std::string(parameters.substr(start, end - start)).c_str());
    if (value == 0) {
      attribute = StartAttribute(output) & 0xFF;
    } else if (value >= 30 && value <= 37) {
      attribute = static_cast<WORD>((attribute & 0xF0) | ConsoleColour(value - 30));
    } else if (value >= 90 && value <= 97) {
      attribute = static_cast<WORD>((attribute & 0xF0) | ConsoleColour(value - 90) | 8);
    } else if (value >= 40 && value <= 47) {
      attribute = static_cast<WORD>((attribute & 0x8F) | (ConsoleColour(value - 40) << 4));
    } else if (value == 5) {
      attribute |= 0x80;  // the console shows blink as a bright background
    }
    start = end + 1;
  } while (start <= parameters.size());
  win32.SetConsoleTextAttribute(output, attribute);
}

void MoveTo(HANDLE output, std::string_view parameters) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!win32.GetConsoleScreenBufferInfo(output, &info)) return;
  const std::size_t semicolon = parameters.find(';');
  const int row = std::atoi(std::string(parameters.substr(0, semicolon)).c_str());
  const int column = semicolon == std::string_view::npos
                         ? 1
                         : std::atoi(std::string(parameters.substr(semicolon + 1)).c_str());
  const COORD to{static_cast<SHORT>(info.srWindow.Left + (column < 1 ? 1 : column) - 1),
                 static_cast<SHORT>(info.srWindow.Top + (row < 1 ? 1 : row) - 1)};
  win32.SetConsoleCursorPosition(output, to);
}

// Index: one row down in the same column, the window scrolling at its bottom.
void Index(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!win32.GetConsoleScreenBufferInfo(output, &info)) return;
  const SHORT column = info.dwCursorPosition.X;
  DWORD written = 0;
  win32.WriteConsoleW(output, L"\n", 1, &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (win32.GetConsoleScreenBufferInfo(output, &after))
    win32.SetConsoleCursorPosition(output, COORD{column, after.dwCursorPosition.Y});
}

bool WriteText(HANDLE output, std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
    if (!win32.WriteConsoleW(output, wide.data() + done, wanted, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// Writes text and sequences to a console output. The console stops at the last
// column meanwhile, as a terminal does, instead of moving on to the next row at
// once: the console layer itself starts the next row.
bool WriteToConsole(HANDLE output, std::string_view bytes) {
  DWORD mode = 0;
  const bool wraps = win32.GetConsoleMode(output, &mode) && (mode & ENABLE_WRAP_AT_EOL_OUTPUT);
  if (wraps) win32.SetConsoleMode(output, mode & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT});
  StartAttribute(output);
  bool ok = true;
  std::size_t text_start = 0;
  std::size_t i = 0;
  const auto flush_text = [&](std::size_t end) {
    if (end > text_start) ok = WriteText(output, bytes.substr(text_start, end - text_start)) && ok;
  };
  while (i < bytes.size()) {
    if (bytes[i] != '\x1b') {
      ++i;
      continue;
    }
    flush_text(i);
    if (i + 1 < bytes.size() && bytes[i + 1] == 'D') {
      Index(output);
      i += 2;
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      if (end >= bytes.size()) {
        i = end;  // an unfinished sequence is dropped
      } else {
        const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
        switch (bytes[end]) {
          case 'm':
            SelectGraphicRendition(output, parameters);
            break;
          case 'H':
            MoveTo(output, parameters);
            break;
          case 'n':
            if (parameters == "6") AnswerCursorPosition(output);
            break;
          case 'c':
            pending_answers += "\x1b[?1;2c";
            break;
          default:
            break;  // other sequences mean nothing to the console
        }
        i = end + 1;
      }
    } else {
      i += 2;  // other escapes are dropped
    }
    text_start = i;
  }
  flush_text(bytes.size());
  if (wraps) win32.SetConsoleMode(output, mode);
  return ok;
}

// --- Input: key events as the bytes a terminal would send.

// A character beyond the basic plane arrives as two key events, one surrogate
// half each; the first waits here for the second (also across reads).
wchar_t pending_high_surrogate = 0;

void AppendCharacter(std::string& out, wchar_t c) {
  if (c >= 0xD800 && c <= 0xDBFF) {
    pending_high_surrogate = c;
    return;
  }
  std::wstring character;
  if (pending_high_surrogate != 0 && c >= 0xDC00 && c <= 0xDFFF)
    character += pending_high_surrogate;
  pending_high_surrogate = 0;
  character += c;
  out += Utf8FromWide(character);
}

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
int ModifierParameter(DWORD state) {
  int modifier = 1;
  if (state & SHIFT_PRESSED) modifier += 1;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) modifier += 2;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) modifier += 4;
  return modifier;
}

std::string KeySequence(const KEY_EVENT_RECORD& key) {
  const int modifier = ModifierParameter(key.dwControlKeyState);
  const auto letter = [modifier](char final_byte) {
    if (modifier == 1) return std::string("\x1b[") + final_byte;
    return "\x1b[1;" + std::to_string(modifier) + final_byte;
  };
  const auto tilde = [modifier](int number) {
    std::string out = "\x1b[" + std::to_string(number);
    if (modifier != 1) out += ';' + std::to_string(modifier);
    return out + '~';
  };
  switch (key.wVirtualKeyCode) {
    case VK_UP:
      return letter('A');
    case VK_DOWN:
      return letter('B');
    case VK_RIGHT:
      return letter('C');
    case VK_LEFT:
      return letter('D');
    case VK_HOME:
      return letter('H');
    case VK_END:
      return letter('F');
    case VK_INSERT:
      return tilde(2);
    case VK_DELETE:
      return tilde(3);
    case VK_PRIOR:
      return tilde(5);
    case VK_NEXT:
      return tilde(6);
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F4:
      if (modifier == 1)
        return std::string("\x1bO") + static_cast<char>('P' + key.wVirtualKeyCode - VK_F1);
      return letter(static_cast<char>('P' + key.wVirtualKeyCode - VK_F1));
    case VK_F5:
      return tilde(15);
    case VK_F6:
    case VK_F7:
    case VK_F8:
    case VK_F9:
    case VK_F10:
      return tilde(17 + key.wVirtualKeyCode - VK_F6);
    case VK_F11:
      return tilde(23);
    case VK_F12:
      return tilde(24);
    case VK_TAB:
      return (key.dwControlKeyState & SHIFT_PRESSED) ? "\x1b[Z" : "\t";
    default:
      return std::string();
  }
}

// The bytes of the key presses among the events (releases, and presses of
// Shift, Ctrl, Alt and the lock keys alone, give none).
std::string BytesOfEvents(const INPUT_RECORD* events, DWORD count) {
  std::string out;
  for (DWORD e = 0; e < count; ++e) {
    if (events[e].EventType != KEY_EVENT || !events[e].Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = events[e].Event.KeyEvent;
    std::string one = KeySequence(key);
    if (one.empty() && key.uChar.UnicodeChar != 0) AppendCharacter(one, key.uChar.UnicodeChar);
    for (WORD r = 0; r < (key.wRepeatCount == 0 ? 1 : key.wRepeatCount); ++r) out += one;
  }
  return out;
}

// Hands over what fits; the rest waits for the next read.
InputRead Deliver(std::string& bytes, char* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, bytes.size());
  std::memcpy(buffer, bytes.data(), count);
  bytes.erase(0, count);
  return InputRead{InputStatus::kBytes, count};
}

std::string pending_keys;  // bytes of events read but not yet delivered

// --- Modes and the control handler.

struct ConsoleModes {
  DWORD input = 0;
  bool known = false;
};
static_assert(sizeof(ConsoleModes) <= sizeof(SavedTerminalModes::bytes));

DWORD InputModeBits(const TerminalModeChange& change) {
  return (change.line_editing ? ENABLE_LINE_INPUT : 0) | (change.echo ? ENABLE_ECHO_INPUT : 0) |
         (change.signal_keys ? ENABLE_PROCESSED_INPUT : 0);
}

TerminalSignalHooks signal_hooks;

BOOL WINAPI OnControlEvent(DWORD event) {
  // Ctrl+C, Ctrl+Break, a closed window, logoff and shutdown all end the
  // process: the console's modes go back first.
  if (event <= CTRL_SHUTDOWN_EVENT && signal_hooks.restore != nullptr) signal_hooks.restore();
  return FALSE;  // the default handling ends the process
}

}  // namespace

TerminalHandle StandardInputDevice() {
  return HandleOf(win32.GetStdHandle(STD_INPUT_HANDLE));
}
TerminalHandle StandardOutputDevice() {
  return HandleOf(win32.GetStdHandle(STD_OUTPUT_HANDLE));
}

void ReleaseTerminal(TerminalHandle& handle) {
  if (handle.valid()) win32.CloseHandle(Win32Handle(handle));
  handle = TerminalHandle{};
}

OpenedTerminal OpenControllingTerminal(TerminalAccess access) {
  // The console device itself, also when the standard handles are redirected.
  return OpenConsole(access == TerminalAccess::kRead ? L"CONIN$" : L"CONOUT$");
}

OpenedTerminal OpenTerminalDevice(TerminalHandle terminal) {
  if (!IsConsole(Win32Handle(terminal))) return OpenedTerminal();
  return OpenConsole(IsConsoleInput(Win32Handle(terminal)) ? L"CONIN$" : L"CONOUT$");
}

bool IsTerminal(TerminalHandle device) {
  return IsConsole(Win32Handle(device));
}

bool StreamWritable(TerminalHandle device) {
  const HANDLE handle = Win32Handle(device);
  return device.valid() && handle != nullptr && win32.GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::optional<TerminalSize> TerminalWindowSize(TerminalHandle terminal) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!win32.GetConsoleScreenBufferInfo(Win32Handle(terminal), &info)) return std::nullopt;
  const TerminalSize size{info.srWindow.Right - info.srWindow.Left + 1,
                          info.srWindow.Bottom - info.srWindow.Top + 1};
  if (size.columns <= 0 || size.rows <= 0) return std::nullopt;
  return size;
}

bool TerminalAddsCarriageReturn(TerminalHandle terminal) {
  // The console's processed output starts a line feed's row in column 1.
  DWORD mode = 0;
  return win32.GetConsoleMode(Win32Handle(terminal), &mode) && (mode & ENABLE_PROCESSED_OUTPUT);
}

bool InTerminalForeground(TerminalHandle terminal) {
  // A console has no background processes.
  return IsConsole(Win32Handle(terminal));
}

// The cursor question is answered from the console's own figures and needs no
// turn at the device.
bool LockTerminal(TerminalHandle device, int) {
  return IsConsole(Win32Handle(device));
}
void UnlockTerminal(TerminalHandle) {}

bool WriteToDevice(TerminalHandle device, std::string_view bytes) {
  const HANDLE handle = Win32Handle(device);
  if (IsConsole(handle) && !IsConsoleInput(handle)) return WriteToConsole(handle, bytes);
  return WriteAll(HandleToInt(handle), bytes.data(), bytes.size()) == 0;
}

bool TerminalInputWaiting(TerminalHandle terminal) {
  if (!pending_answers.empty() || !pending_keys.empty()) return true;
  const HANDLE input = InputOf(Win32Handle(terminal));
  if (!IsConsoleInput(input)) return false;
  INPUT_RECORD events[64];
  DWORD count = 0;
  if (!win32.PeekConsoleInputW(input, events, 64, &count)) return true;  // cannot tell
  // Only a look: a surrogate half seen here is read again later.
  const wchar_t high_surrogate = pending_high_surrogate;
  const bool waiting = !BytesOfEvents(events, count).empty();
  pending_high_surrogate = high_surrogate;
  return waiting;
}

InputRead ReadInput(TerminalHandle device, char* buffer, std::size_t capacity, int wait_ms) {
  if (capacity == 0) return InputRead{};
  if (!pending_answers.empty()) return Deliver(pending_answers, buffer, capacity);
  if (!pending_keys.empty()) return Deliver(pending_keys, buffer, capacity);
  const HANDLE handle = Win32Handle(device);
  if (!IsConsole(handle)) {
    // A pipe is waited for up to wait_ms; a file answers at once.
    if (wait_ms >= 0 && win32.GetFileType(handle) == FILE_TYPE_PIPE) {
      const ULONGLONG deadline = win32.GetTickCount64() + static_cast<ULONGLONG>(wait_ms);
      for (;;) {
        DWORD available = 0;
        if (!win32.PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
          return InputRead{InputStatus::kEnded, 0};  // the writer left
        if (available > 0) break;
        if (win32.GetTickCount64() >= deadline) return InputRead{};
        win32.Sleep(10);
      }
    }
    DWORD got = 0;
    if (!win32.ReadFile(handle, buffer,
                        static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30)), &got,
                        nullptr) ||
        got == 0)
      return InputRead{InputStatus::kEnded, 0};
    return InputRead{InputStatus::kBytes, got};
  }
  const HANDLE input = InputOf(handle);
  if (!IsConsoleInput(input)) return InputRead{InputStatus::kEnded, 0};
  const ULONGLONG deadline =
      win32.GetTickCount64() + static_cast<ULONGLONG>(wait_ms < 0 ? 0 : wait_ms);
  for (;;) {
    const ULONGLONG now = win32.GetTickCount64();
    const DWORD wait = wait_ms < 0       ? INFINITE
                       : now >= deadline ? 0
                                         : static_cast<DWORD>(deadline - now);
    const DWORD waited = win32.WaitForSingleObject(input, wait);
    if (waited == WAIT_TIMEOUT) return InputRead{};
    if (waited != WAIT_OBJECT_0) return InputRead{InputStatus::kEnded, 0};
    INPUT_RECORD events[64];
    DWORD count = 0;
    if (!win32.ReadConsoleInputW(input, events, 64, &count))
      return InputRead{InputStatus::kEnded, 0};
    pending_keys += BytesOfEvents(events, count);
    if (!pending_keys.empty()) return Deliver(pending_keys, buffer, capacity);
    if (wait_ms >= 0 && win32.GetTickCount64() >= deadline) return InputRead{};
  }
}

bool TerminalHasModes(TerminalHandle terminal) {
  DWORD mode = 0;
  return win32.GetConsoleMode(InputOf(Win32Handle(terminal)), &mode);
}

bool ChangeTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                         SavedTerminalModes& before) {
  ConsoleModes modes;
  const HANDLE input = InputOf(Win32Handle(terminal));
  if (!win32.GetConsoleMode(input, &modes.input)) return false;
  modes.known = true;
  std::memcpy(before.bytes, &modes, sizeof modes);
  return win32.SetConsoleMode(input, modes.input & ~InputModeBits(change));
}

void UndoTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                       const SavedTerminalModes& before) {
  ConsoleModes modes;
  std::memcpy(&modes, before.bytes, sizeof modes);
  if (!modes.known) return;
  const HANDLE input = InputOf(Win32Handle(terminal));
  DWORD now = 0;
  if (!win32.GetConsoleMode(input, &now)) return;
  const DWORD bits = InputModeBits(change);
  win32.SetConsoleMode(input, (now & ~bits) | (modes.input & bits));
}

void TakeTerminalSignals(const TerminalSignalHooks& hooks) {
  signal_hooks = hooks;
  win32.SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void GiveBackTerminalSignals() {
  win32.SetConsoleCtrlHandler(OnControlEvent, FALSE);
  signal_hooks = TerminalSignalHooks{};
}

// Windows delivers no signals into a running thread (the control handler runs
// on a thread of its own), so there is nothing to hold off.
SignalsHeld::SignalsHeld() : saved_{} {}
SignalsHeld::~SignalsHeld() = default;

void AtProcessExit(void (*hook)()) {
  win32.atexit(hook);
}

bool StartTone(TerminalHandle terminal, unsigned) {
  // The Windows console sounds the default message beep whatever the pitch.
  if (!terminal.valid()) return true;
  return win32.MessageBeep(MB_OK);
}

void StopTone(TerminalHandle) {}

void SleepMilliseconds(unsigned ms) {
  win32.Sleep(ms);
}

std::int64_t MonotonicMilliseconds() {
  return static_cast<std::int64_t>(win32.GetTickCount64());
}

}  // namespace morvane
