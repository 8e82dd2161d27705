#include <morvane/support/console/key_decoding.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/keyed_table.h>

#include "control_sequence.h"

namespace morvane {
namespace {

using console_internal::IsFinalByte;
using console_internal::IsParameterByte;
using console_internal::kEscape;

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kUnknownCharacter = '?';

// A key's escape sequence is short; anything longer is not one.
constexpr std::size_t kLongestSequence = 16;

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

// A key sequence's final byte and, for "~", its first number (0 for the others).
struct SequenceName {
  char final_byte;
  int number;
  bool operator==(const SequenceName&) const = default;
};

// What a sequence names: an editing key, a function key by number (F1 is 1),
// or a scan code of its own, after CSI only.
enum SequenceKind : std::uint8_t { kEditingKey, kFunctionKey, kCsiScanCode };
struct SequenceKey {
  SequenceName name;
  SequenceKind kind;
  std::uint8_t value;
};

// clang-format off
constexpr SequenceKey kSequenceKeys[] = {
    {{'~', 1}, kEditingKey, kHome},
    {{'~', 2}, kEditingKey, kInsert},
    {{'~', 3}, kEditingKey, kDelete},
    {{'~', 4}, kEditingKey, kEnd},
    {{'~', 5}, kEditingKey, kPageUp},
    {{'~', 6}, kEditingKey, kPageDown},
    {{'~', 7}, kEditingKey, kHome},
    {{'~', 8}, kEditingKey, kEnd},
    {{'~', 11}, kFunctionKey, 1},
    {{'~', 12}, kFunctionKey, 2},
    {{'~', 13}, kFunctionKey, 3},
    {{'~', 14}, kFunctionKey, 4},
    {{'~', 15}, kFunctionKey, 5},
    {{'~', 17}, kFunctionKey, 6},
    {{'~', 18}, kFunctionKey, 7},
    {{'~', 19}, kFunctionKey, 8},
    {{'~', 20}, kFunctionKey, 9},
    {{'~', 21}, kFunctionKey, 10},
    {{'~', 23}, kFunctionKey, 11},
    {{'~', 24}, kFunctionKey, 12},
    {{'A', 0}, kEditingKey, kUp},
    {{'B', 0}, kEditingKey, kDown},
    {{'C', 0}, kEditingKey, kRight},
    {{'D', 0}, kEditingKey, kLeft},
    {{'H', 0}, kEditingKey, kHome},
    {{'F', 0}, kEditingKey, kEnd},
    {{'P', 0}, kFunctionKey, 1},
    {{'Q', 0}, kFunctionKey, 2},
    {{'R', 0}, kFunctionKey, 3},
    {{'S', 0}, kFunctionKey, 4},
    {{'Z', 0}, kCsiScanCode, 15},  // Shift-Tab
};
// clang-format on
static_assert(KeysAreUnique(kSequenceKeys, &SequenceKey::name), "one key per sequence");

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

DecodedKey Key(std::size_t consumed, char code) {
  return DecodedKey{consumed, std::string(1, code)};
}
DecodedKey ScanCodeKey(std::size_t consumed, std::uint8_t scan_code) {
  return DecodedKey{consumed, std::string{'\0', static_cast<char>(scan_code)}};
}
// The key may still be incomplete: more bytes are needed.
DecodedKey Incomplete() {
  return DecodedKey{};
}

// ESC was a key of its own; the bytes after it are keys too.
DecodedKey LoneEscape() {
  return Key(1, kEscape);
}

}  // namespace

std::uint8_t KeySequenceScanCode(char introducer, std::string_view parameters, char final_byte) {
  int number = 0, modifier_parameter = 0;
  if (!ParseParameters(parameters, number, modifier_parameter)) return 0;
  // SS3 keys may carry the modifier alone ("ESC O 5 P").
  if (introducer == 'O' && modifier_parameter == 0) modifier_parameter = number;
  const Modifier modifier = ModifierOf(modifier_parameter);
  const SequenceName name{final_byte, final_byte == '~' ? number : 0};
  const SequenceKey* key = FindRow(kSequenceKeys, &SequenceKey::name, name);
  if (key == nullptr) return 0;
  if (key->kind == kEditingKey)
    return EditingScanCode(static_cast<EditingKey>(key->value), modifier);
  if (key->kind == kFunctionKey) return FunctionScanCode(key->value, modifier);
  return introducer == '[' ? key->value : 0;
}

DecodedKey DecodeEscapeKey(std::string_view bytes, bool at_end) {
  if (bytes.size() < 2) return at_end ? LoneEscape() : Incomplete();
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return LoneEscape();
  std::size_t end = 2;  // index of the final byte
  for (;;) {
    if (end >= kLongestSequence) return LoneEscape();
    if (bytes.size() <= end) return at_end ? LoneEscape() : Incomplete();
    const char c = bytes[end];
    if (IsFinalByte(c)) break;
    if (!IsParameterByte(c)) return LoneEscape();
    ++end;
  }
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (introducer == '[' && end == 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return at_end ? LoneEscape() : Incomplete();
    if (bytes[3] >= 'A' && bytes[3] <= 'E')
      return ScanCodeKey(4, FunctionScanCode(bytes[3] - 'A' + 1, kPlain));
    return LoneEscape();
  }
  const std::uint8_t scan_code =
      KeySequenceScanCode(introducer, bytes.substr(2, end - 2), bytes[end]);
  // A report or a key this console does not know is dropped.
  if (scan_code == 0) return DecodedKey{end + 1, {}};
  return ScanCodeKey(end + 1, scan_code);
}

DecodedKey DecodeUtf8Key(std::string_view bytes, bool at_end) {
  const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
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
  if (length == 0) return Key(1, kUnknownCharacter);
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char lowest = 0x80, highest = 0xBF;  // no overlong forms, no surrogates
    if (i == 1 && lead == 0xE0) lowest = 0xA0;
    if (i == 1 && lead == 0xED) highest = 0x9F;
    if (i == 1 && lead == 0xF0) lowest = 0x90;
    if (i == 1 && lead == 0xF4) highest = 0x8F;
    if (bytes.size() <= i && !at_end) return Incomplete();
    // The bytes that follow an incomplete character start keys of their own.
    if (bytes.size() <= i || byte(i) < lowest || byte(i) > highest)
      return Key(i, kUnknownCharacter);
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  const std::uint8_t character = Cp437FromCodePoint(code_point);
  return Key(length, character == 0 ? kUnknownCharacter : static_cast<char>(character));
}

DecodedKey DecodeTerminalKey(std::string_view bytes, bool at_end) {
  const unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (b >= 0x80) return DecodeUtf8Key(bytes, at_end);
  if (b == kEscape) return DecodeEscapeKey(bytes, at_end);
  // ENTER arrives as CR in raw mode, as LF in the bytes the cursor query kept
  // (taken while the terminal turned CR into LF); the backspace key sends DEL.
  return Key(1, b == '\r' || b == '\n' ? kEnter : b == 0x7F ? kBackspace : static_cast<char>(b));
}

DecodedKey DecodeStreamKey(std::string_view bytes, bool at_end, bool& after_cr) {
  const unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (b >= 0x80) {
    DecodedKey key = DecodeUtf8Key(bytes, at_end);
    if (key.consumed > 0) after_cr = false;
    return key;
  }
  const bool lf_of_cr_lf = b == '\n' && after_cr;
  after_cr = b == '\r';
  if (lf_of_cr_lf) return DecodedKey{1, {}};
  return Key(1, b == '\n' ? kEnter : static_cast<char>(b));
}

}  // namespace morvane
