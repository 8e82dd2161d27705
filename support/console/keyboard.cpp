#include <morvane/support/console/console.h>
#include <morvane/support/console/console_device.h>
#include <morvane/support/console/input_buffer.h>
#include <morvane/support/console/key_decoding.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/console/line_editing.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/terminal_device.h>

#include <string_view>

namespace morvane {
namespace {

constexpr char kEnter = 13;
constexpr char kEscape = 27;

// Raw mode: keys one by one, not echoed, ENTER as CR, no flow control (Ctrl-S
// and Ctrl-Q are keys), no literal-next. Ctrl-C and Ctrl-Z keep their signals,
// so a prompt can always be left.
constexpr TerminalModeChange kRawKeys{
    .line_editing = true,
    .echo = true,
    .input_translation = true,
    .flow_control = true,
    .extended_input = true,
};

// A source of keys: its bytes read but not yet decoded, and its keys decoded but
// not yet delivered (a 0 and its scan code).
struct InputSource {
  TerminalHandle device = StandardInputDevice();
  bool terminal = false;  // a terminal: raw mode, escape sequences, kept bytes
  bool ended = false;
  bool after_cr = false;  // not a terminal: an LF right after a CR belongs to it
  std::string bytes;
  std::string keys;
};

struct Keyboard {
  bool started = false;
  InputSource standard_input;
  InputSource terminal;                 // when standard input is not the terminal
  InputSource* keys = &standard_input;  // where key presses come from
};

Keyboard keyboard;

// Source selection: standard input when it is a terminal; else, when there is
// a console terminal, the controlling terminal opened for reading (a console
// reads its keyboard whatever standard input is); else standard input.
void Start() {
  if (keyboard.started) return;
  keyboard.started = true;
  keyboard.standard_input.terminal = IsTerminal(StandardInputDevice());
  if (keyboard.standard_input.terminal || !ConsoleTerminal().valid()) return;
  OpenedTerminal tty = OpenControllingTerminal(TerminalAccess::kRead);
  if (!tty.is_open()) return;
  keyboard.terminal.device = tty.Release();  // kept for the rest of the program
  keyboard.terminal.terminal = true;
  keyboard.keys = &keyboard.terminal;
}

// The terminal in raw mode, unless it is already (the end processing undoes it
// before the end-of-program handlers, which may read keys again) or cannot be
// (a job in the background: its read stops it until it is in the foreground).
void EnsureRawMode(const InputSource& in) {
  if (in.terminal && TerminalModeDepth() == 0) BeginTerminalModes(in.device, kRawKeys);
}

// One read of more bytes: on the terminal the bytes the cursor query kept come
// first; a terminal is read in chunks, other input one byte at a time (nothing
// is read ahead that another reader of the stream might want). Waits up to
// wait_ms for them (-1: without limit). False when none came.
bool ReadMore(InputSource& in, int wait_ms) {
  if (in.terminal && ConsoleInputKept()) {
    in.bytes += TakeKeptConsoleInput();
    return true;
  }
  if (in.ended) return false;
  EnsureRawMode(in);
  char chunk[64];
  const InputRead got = ReadInput(in.device, chunk, in.terminal ? sizeof chunk : 1, wait_ms);
  if (got.status == InputStatus::kEnded) in.ended = true;
  if (got.status != InputStatus::kBytes) return false;
  in.bytes.append(chunk, got.count);
  return true;
}

// Decodes the next key into in.keys, waiting up to first_wait_ms for its first
// byte (-1: without limit) and up to kKeySequenceWaitMs for each further read
// of the bytes it needs. False when no key came.
bool DecodeKey(InputSource& in, int first_wait_ms) {
  bool at_end = false;  // the wait for the rest of the key ran out
  for (;;) {
    if (in.bytes.empty() && !ReadMore(in, first_wait_ms)) return false;
    const DecodedKey key = in.terminal ? DecodeTerminalKey(in.bytes, at_end)
                                       : DecodeStreamKey(in.bytes, at_end, in.after_cr);
    if (key.consumed == 0) {
      at_end = !ReadMore(in, kKeySequenceWaitMs);
      continue;
    }
    in.bytes.erase(0, key.consumed);
    at_end = false;
    if (key.codes.empty()) continue;  // no key after all: the next one
    in.keys += key.codes;
    return true;
  }
}

char TakeKey(InputSource& in) {
  const char key = in.keys[0];
  in.keys.erase(0, 1);
  return key;
}

// The next key, waiting for it; -1 at the end of input (line input must tell the
// end from an ESC key).
int NextKey(InputSource& in) {
  if (in.keys.empty() && !DecodeKey(in, -1)) return -1;
  return static_cast<unsigned char>(TakeKey(in));
}

std::string ReadTerminalLine(InputSource& in, std::size_t max_length) {
  LineEdit edit;
  while (!edit.ended) {
    const int key = NextKey(in);
    if (key < 0) break;
    const std::string echo = EditTerminalLine(edit, static_cast<std::uint8_t>(key), max_length);
    ConsoleWrite(echo);
  }
  return edit.line;
}

std::string ReadStreamLine(InputSource& in, std::size_t max_length) {
  std::string line;
  for (;;) {
    const int key = NextKey(in);
    if (key < 0 || key == kEnter) return line;
    if (line.size() < max_length) line += static_cast<char>(key);
  }
}

}  // namespace

void BeginKeyInput() {
  Start();
  EnsureRawMode(*keyboard.keys);
  EnsureRawMode(keyboard.standard_input);
}

bool KeyWaiting() {
  Start();
  InputSource& in = *keyboard.keys;
  return !in.keys.empty() || DecodeKey(in, 0);
}

char GetKey() {
  Start();
  const int key = NextKey(*keyboard.keys);
  return key < 0 ? kEscape : static_cast<char>(key);
}

bool KeyInputEnded() {
  Start();
  const InputSource& in = *keyboard.keys;
  return in.ended && in.keys.empty() && in.bytes.empty() && !(in.terminal && ConsoleInputKept());
}

std::string ReadConsoleLine(std::size_t max_length) {
  Start();
  InputSource& in = keyboard.standard_input;
  return in.terminal ? ReadTerminalLine(in, max_length) : ReadStreamLine(in, max_length);
}

}  // namespace morvane
