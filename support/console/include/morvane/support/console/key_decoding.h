#pragma once
// Keyboard bytes to DOS key codes, as pure functions over the bytes read so far:
// the keyboard (keyboard.h) feeds them what it read and says whether more may
// still come for the key begun.
//
// A key is one code (a CP437 character; ENTER 13, ESC 27, backspace 8) or two,
// 0 and a DOS scan code, for a key without a character. A terminal sends a
// key's sequence (or a character's UTF-8 bytes) at once, so bytes that come
// more than kKeySequenceWaitMs after the previous ones are keys of their own:
// that is how a lone ESC is told from the start of a cursor key's sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// How long the rest of a key's bytes may take after its previous ones. Long
// enough for a slow remote link.
constexpr int kKeySequenceWaitMs = 100;

struct DecodedKey {
  // Bytes used; 0 when the key may still be incomplete (only when !at_end):
  // read more, waiting up to kKeySequenceWaitMs, and decode again.
  std::size_t consumed = 0;
  // The key's codes: none (a sequence of no key this console knows, the LF of
  // a CR LF), one character, or 0 and a scan code.
  std::string codes;
};

// The next key of a terminal in raw mode. bytes is not empty; at_end: no more
// bytes will come for this key (the wait ran out, or input ended). A lone ESC,
// or ESC before anything that is not a key's sequence, is ESC; CR and LF are
// ENTER (LF in the bytes kept while the terminal still turned CR into LF); DEL
// is backspace.
DecodedKey DecodeTerminalKey(std::string_view bytes, bool at_end);
// The next key of input that is not a terminal: bytes as they are, except that
// CR, LF and CR LF each give one ENTER and UTF-8 is converted. after_cr says
// that the byte before was a CR, and is kept up to date.
DecodedKey DecodeStreamKey(std::string_view bytes, bool at_end, bool& after_cr);

// bytes start with a byte of 0x80 or more: one UTF-8 character becomes its
// CP437 character, anything else "?" (for each byte that starts no character;
// the bytes that follow an incomplete character are keys of their own).
DecodedKey DecodeUtf8Key(std::string_view bytes, bool at_end);
// bytes start with ESC: the key of a cursor, editing or function key sequence
// (ESC [ or ESC O, parameters, final byte; the Linux console's ESC [ [ A to E),
// else ESC alone.
DecodedKey DecodeEscapeKey(std::string_view bytes, bool at_end);
// The DOS scan code of a complete sequence: ESC, introducer ('[' or 'O'),
// parameters, final byte; 0 for a sequence of no key this console knows.
std::uint8_t KeySequenceScanCode(char introducer, std::string_view parameters, char final_byte);

}  // namespace morvane
