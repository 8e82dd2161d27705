#include <fcntl.h>
#include <morvane/support/console/console.h>
#include <morvane/support/console/console_device.h>
#include <morvane/support/console/input_buffer.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/cp437.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace morvane {
namespace {

constexpr int kStandardInput = 0;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kUnknownCharacter = '?';

// How long the rest of a key's bytes may take after its first one: a terminal
// sends a key's sequence (or a character's UTF-8 bytes) at once, so bytes that
// come later are keys of their own. Long enough for a slow remote link.
constexpr int kSequenceWaitMs = 100;
// A key's escape sequence is short; anything longer is not one.
constexpr std::size_t kLongestSequence = 16;

// Raw mode: keys one by one, not echoed, ENTER as CR, no flow control (Ctrl-S
// and Ctrl-Q are keys), no literal-next. Ctrl-C and Ctrl-Z keep their signals,
// so a prompt can always be left.
constexpr TerminalModeChange kRawKeys{
    .clear_input = ICRNL | INLCR | IGNCR | IXON,
    .clear_local = ICANON | ECHO | IEXTEN,
    .min_bytes = 1,
    .tenths = 0,
};

// A source of keys: its bytes read but not yet decoded, and its keys decoded but
// not yet delivered (a 0 and its scan code).
struct InputSource {
  int fd = kStandardInput;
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
KeyboardSeam keyboard_seam;

void Start() {
  if (keyboard.started) return;
  keyboard.started = true;
  keyboard.standard_input.terminal = isatty(kStandardInput);
  if (keyboard.standard_input.terminal || ConsoleTerminalDescriptor() < 0) return;
  // Standard input is redirected but there is a console terminal: key presses
  // come from it, as a console reads its keyboard whatever standard input is.
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  keyboard.terminal.fd = fd;
  keyboard.terminal.terminal = true;
  keyboard.keys = &keyboard.terminal;
}

// The terminal in raw mode, unless it is already (the end processing undoes it
// before the end-of-program handlers, which may read keys again) or cannot be
// (a job in the background: its read stops it until it is in the foreground).
void EnsureRawMode(const InputSource& in) {
  if (in.terminal && TerminalModeDepth() == 0) BeginTerminalModes(in.fd, kRawKeys);
}

// One read of more bytes: on the terminal the bytes the cursor query kept come
// first; a terminal is read in chunks, other input one byte at a time. Waits up
// to wait_ms for them (-1: without limit). False when none came.
bool ReadMore(InputSource& in, int wait_ms) {
  if (in.terminal && ConsoleInputKept()) {
    in.bytes += TakeKeptConsoleInput();
    return true;
  }
  if (in.ended) return false;
  EnsureRawMode(in);
  for (;;) {
    pollfd ready_to_read{in.fd, POLLIN, 0};
    const int ready = poll(&ready_to_read, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    char chunk[64];
    const ssize_t n = ready < 0 ? -1 : read(in.fd, chunk, in.terminal ? sizeof chunk : 1);
    if (n > 0) {
      in.bytes.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (wait_ms == 0) return false;
      continue;
    }
    in.ended = true;  // end of file, hang-up, or an input that cannot be read
    return false;
  }
}

// Makes at least count bytes available, waiting wait_ms for each further read.
bool HaveBytes(InputSource& in, std::size_t count, int wait_ms) {
  while (in.bytes.size() < count)
    if (!ReadMore(in, wait_ms)) return false;
  return true;
}

void Consume(InputSource& in, std::size_t count) {
  in.bytes.erase(0, count);
}

void Deliver(InputSource& in, char key) {
  in.keys += key;
}
void DeliverScanCode(InputSource& in, std::uint8_t scan_code) {
  in.keys += '\0';
  in.keys += static_cast<char>(scan_code);
}

// Modifiers of a key sequence's second parameter (1 + shift 1, alt 2, ctrl 4).
enum Modifier { kPlain, kShift, kCtrl, kAlt };

Modifier ModifierOf(int parameter) {
  if (parameter < 2) return kPlain;
  const int bits = parameter - 1;
  if (bits & 2) return kAlt;
  if (bits & 4) return kCtrl;
  return (bits & 1) ? kShift : kPlain;
}

// Cursor and editing keys: scan codes plain (and with Shift), with Ctrl, with Alt.
enum EditingKey { kHome, kUp, kPageUp, kLeft, kRight, kEnd, kDown, kPageDown, kInsert, kDelete };
constexpr std::uint8_t kEditingScanCodes[3][10] = {
    {71, 72, 73, 75, 77, 79, 80, 81, 82, 83},
    {119, 141, 132, 115, 116, 117, 145, 118, 146, 147},
    {151, 152, 153, 155, 157, 159, 160, 161, 162, 163},
};

std::uint8_t EditingScanCode(EditingKey key, Modifier modifier) {
  const int row = modifier == kCtrl ? 1 : modifier == kAlt ? 2 : 0;
  return kEditingScanCodes[row][key];
}

// F1 to F12: 59-68 and 133-134; Shift 84-93, 135-136; Ctrl 94-103, 137-138;
// Alt 104-113, 139-140.
std::uint8_t FunctionScanCode(int number, Modifier modifier) {
  static constexpr int kFirst[4] = {59, 84, 94, 104};        // F1 with each modifier
  static constexpr int kEleventh[4] = {133, 135, 137, 139};  // F11
  if (number <= 10) return static_cast<std::uint8_t>(kFirst[modifier] + number - 1);
  return static_cast<std::uint8_t>(kEleventh[modifier] + number - 11);
}

// "1;5" -> {1, 5}; a missing number is 0. False when the text is not one or two
// decimal numbers.
bool ParseParameters(std::string_view text, int& first, int& second) {
  first = second = 0;
  int* target = &first;
  for (char c : text) {
    if (c == ';' && target == &first) {
      target = &second;
    } else if (c >= '0' && c <= '9' && *target < 1000) {
      *target = *target * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// The scan code of a complete key sequence: ESC, introducer ('[' or 'O'),
// parameters, final byte. 0 for a sequence that is not a key this console knows.
std::uint8_t ScanCodeOf(char introducer, std::string_view parameters, char final_byte) {
  int number = 0, modifier_parameter = 0;
  if (!ParseParameters(parameters, number, modifier_parameter)) return 0;
  // SS3 keys may carry the modifier alone ("ESC O 5 P").
  if (introducer == 'O' && modifier_parameter == 0) modifier_parameter = number;
  const Modifier modifier = ModifierOf(modifier_parameter);
  if (final_byte == '~') {
    switch (number) {
      case 1:
      case 7:
        return EditingScanCode(kHome, modifier);
      case 2:
        return EditingScanCode(kInsert, modifier);
      case 3:
        return EditingScanCode(kDelete, modifier);
      case 4:
      case 8:
        return EditingScanCode(kEnd, modifier);
      case 5:
        return EditingScanCode(kPageUp, modifier);
      case 6:
        return EditingScanCode(kPageDown, modifier);
      case 11:
      case 12:
      case 13:
      case 14:
      case 15:
        return FunctionScanCode(number - 10, modifier);
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
        return FunctionScanCode(number - 11, modifier);
      case 23:
      case 24:
        return FunctionScanCode(number - 12, modifier);
      default:
        return 0;
    }
  }
  switch (final_byte) {
    case 'A':
      return EditingScanCode(kUp, modifier);
    case 'B':
      return EditingScanCode(kDown, modifier);
    case 'C':
      return EditingScanCode(kRight, modifier);
    case 'D':
      return EditingScanCode(kLeft, modifier);
    case 'H':
      return EditingScanCode(kHome, modifier);
    case 'F':
      return EditingScanCode(kEnd, modifier);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionScanCode(final_byte - 'P' + 1, modifier);
    case 'Z':
      return introducer == '[' ? 15 : 0;  // Shift-Tab
    default:
      return 0;
  }
}

bool IsParameterByte(char c) {
  return c >= 0x20 && c <= 0x3F;
}
bool IsFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The bytes start with ESC. Delivers ESC alone, or the key of a complete
// sequence; a complete sequence of no known key is dropped. False when nothing
// was delivered.
bool DecodeEscape(InputSource& in) {
  if (!HaveBytes(in, 2, kSequenceWaitMs) || (in.bytes[1] != '[' && in.bytes[1] != 'O')) {
    Consume(in, 1);
    Deliver(in, kEscape);
    return true;
  }
  const char introducer = in.bytes[1];
  std::size_t end = 2;  // index of the final byte
  for (;;) {
    if (end >= kLongestSequence || !HaveBytes(in, end + 1, kSequenceWaitMs)) {
      // Not a key's sequence after all: ESC was a key, the rest are keys too.
      Consume(in, 1);
      Deliver(in, kEscape);
      return true;
    }
    const char c = in.bytes[end];
    if (IsFinalByte(c)) break;
    if (!IsParameterByte(c)) {
      Consume(in, 1);
      Deliver(in, kEscape);
      return true;
    }
    ++end;
  }
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (introducer == '[' && end == 2 && in.bytes[2] == '[') {
    if (HaveBytes(in, 4, kSequenceWaitMs) && in.bytes[3] >= 'A' && in.bytes[3] <= 'E') {
      const int number = in.bytes[3] - 'A' + 1;
      Consume(in, 4);
      DeliverScanCode(in, FunctionScanCode(number, kPlain));
      return true;
    }
    Consume(in, 1);
    Deliver(in, kEscape);
    return true;
  }
  const std::string_view sequence(in.bytes.data(), end + 1);
  const std::uint8_t scan_code = ScanCodeOf(introducer, sequence.substr(2, end - 2), in.bytes[end]);
  Consume(in, end + 1);
  if (scan_code == 0) return false;  // a report or a key this console does not know
  DeliverScanCode(in, scan_code);
  return true;
}

// The bytes start with a byte of 0x80 or more: one UTF-8 character becomes its
// CP437 character, anything else "?" (for each byte that starts no character).
void DecodeUtf8(InputSource& in) {
  const auto byte = [&in](std::size_t i) { return static_cast<unsigned char>(in.bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07;
  }
  if (length == 0) {
    Consume(in, 1);
    Deliver(in, kUnknownCharacter);
    return;
  }
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char lowest = 0x80, highest = 0xBF;  // no overlong forms, no surrogates
    if (i == 1 && lead == 0xE0) lowest = 0xA0;
    if (i == 1 && lead == 0xED) highest = 0x9F;
    if (i == 1 && lead == 0xF0) lowest = 0x90;
    if (i == 1 && lead == 0xF4) highest = 0x8F;
    if (!HaveBytes(in, i + 1, kSequenceWaitMs) || byte(i) < lowest || byte(i) > highest) {
      Consume(in, i);  // the bytes that follow start keys of their own
      Deliver(in, kUnknownCharacter);
      return;
    }
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  Consume(in, length);
  const std::uint8_t character = Cp437FromCodePoint(code_point);
  Deliver(in, character == 0 ? kUnknownCharacter : static_cast<char>(character));
}

// Decodes the next key into in.keys, waiting up to first_wait_ms for its
// first byte (-1: without limit). False when no key came.
bool DecodeKey(InputSource& in, int first_wait_ms) {
  for (;;) {
    if (in.bytes.empty() && !ReadMore(in, first_wait_ms)) return false;
    const unsigned char b = static_cast<unsigned char>(in.bytes[0]);
    if (b >= 0x80) {
      DecodeUtf8(in);
      return true;
    }
    if (in.terminal) {
      if (b == kEscape) {
        if (DecodeEscape(in)) return true;
        continue;
      }
      Consume(in, 1);
      // ENTER arrives as CR in raw mode, as LF in the bytes the cursor query
      // kept (taken while the terminal turned CR into LF); the backspace key
      // sends DEL.
      Deliver(in, b == '\r' || b == '\n' ? kEnter : b == 0x7F ? kBackspace : static_cast<char>(b));
      return true;
    }
    Consume(in, 1);
    const bool lf_of_cr_lf = b == '\n' && in.after_cr;
    in.after_cr = b == '\r';
    if (lf_of_cr_lf) continue;
    Deliver(in, b == '\n' ? kEnter : static_cast<char>(b));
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

bool HostKeyWaiting() {
  Start();
  InputSource& in = *keyboard.keys;
  return !in.keys.empty() || DecodeKey(in, 0);
}

char HostGetKey() {
  Start();
  const int key = NextKey(*keyboard.keys);
  return key < 0 ? kEscape : static_cast<char>(key);
}

std::string ReadTerminalLine(InputSource& in, std::size_t max_length) {
  std::string line;
  for (;;) {
    const int key = NextKey(in);
    if (key < 0) return line;
    if (key == 0) {  // a key without a character: its scan code follows
      NextKey(in);
      continue;
    }
    if (key == kEnter) {
      ConsoleWrite("\r\n");
      return line;
    }
    if (key == kBackspace || key == kEscape) {
      const std::size_t remove = key == kEscape ? line.size() : (line.empty() ? 0 : 1);
      std::string erase;
      for (std::size_t i = 0; i < remove; ++i) erase += "\b \b";
      line.resize(line.size() - remove);
      ConsoleWrite(erase);
      continue;
    }
    if (key < 0x20 || line.size() >= max_length) continue;
    line += static_cast<char>(key);
    ConsoleWrite(std::string_view(&line.back(), 1));
  }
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
  return keyboard_seam.key_waiting ? keyboard_seam.key_waiting() : HostKeyWaiting();
}

char GetKey() {
  return keyboard_seam.get_key ? keyboard_seam.get_key() : HostGetKey();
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

KeyboardSeam SetKeyboardSeam(const KeyboardSeam& seam) {
  KeyboardSeam previous = keyboard_seam;
  keyboard_seam = seam;
  return previous;
}

}  // namespace morvane
