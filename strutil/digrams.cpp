// Digram compression: frequent German letter pairs packed into bytes 1..29.
#include <morvane/strutil/digrams.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "bytes.h"

namespace morvane {
namespace {

// Codes 1..29 (index 0 unused). "nt" stands twice: the packer uses 20, the
// unpacker expands 21 as well.
constexpr std::array<std::string_view, 30> kDigrams = {
    "",   "en", "er", "n ", "be", "e ", "te", "de", "ch", ", ", "ei", "ie", "in", " d", "r ",
    "re", "t ", "es", "s ", "nd", "nt", "nt", "st", "un", "an", "ir", "ne", "ge", " e", " a"};
constexpr std::uint8_t kLastDigramCode = 29;

}  // namespace

ShortText PackDigrams(ShortText text) {
  // Each code in turn takes every occurrence of its digram from the left. A
  // code byte never belongs to a digram, so one pass per code finds what
  // searching again from the start would find.
  for (std::uint8_t code = 1; code <= kLastDigramCode; ++code) {
    std::string_view digram = kDigrams[code];
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      if (i + 1 < text.size() && text[i] == digram[0] && text[i + 1] == digram[1]) {
        text[kept++] = static_cast<char>(code);
        i += 2;
      } else {
        text[kept++] = text[i++];
      }
    }
    text.SetLength(kept);
  }
  return text;
}

ShortText UnpackDigrams(const ShortText& packed) {
  ShortText text;
  for (char c : packed.view()) {
    if (Byte(c) >= 1 && Byte(c) <= kLastDigramCode) {
      text += kDigrams[Byte(c)];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace morvane
