// CP437 <-> UTF-8 at the system's edges. Names and display texts come back as
// they went out; UTF-8 that is invalid or overlong (a disguised "/", "\" or
// control) becomes "?" and never one of those bytes.
#include <morvane/support/platform/cp437.h>

#include <string>

#include "fuzz_check.h"

namespace {

// The bytes that change a name's meaning or a terminal's state.
bool IsSensitive(char c) {
  const auto code = static_cast<unsigned char>(c);
  return c == '/' || c == '\\' || code < 0x20 || code == 0x7F;
}

std::string Sensitive(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsSensitive(c)) out += c;
  return out;
}

std::size_t Count(std::string_view text, char c) {
  std::size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as UTF-8 from the host: a sensitive byte comes out only where the
  // input held it as itself, in the same order; every character takes a byte.
  const std::string cp437 = Utf8ToCp437(bytes);
  FUZZ_CHECK(cp437.size() <= bytes.size());
  FUZZ_CHECK(Sensitive(cp437) == Sensitive(bytes));
  // Nothing was lost (no "?" added): the UTF-8 form is the input again.
  if (Count(cp437, '?') == Count(bytes, '?')) FUZZ_CHECK(Cp437NameToUtf8(cp437) == bytes);

  // The bytes as CP437 names: their UTF-8 form converts back unchanged.
  const std::string name = Cp437NameToUtf8(bytes);
  FUZZ_CHECK(Utf8ToCp437(name) == bytes);

  // The bytes as CP437 for display: one character each, no control among them
  // (no C0, DEL or C1), and every printable byte comes back as itself.
  const std::string shown = Cp437ToDisplayUtf8(bytes);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto code = static_cast<unsigned char>(shown[i]);
    FUZZ_CHECK(code >= 0x20 && code != 0x7F);
    const bool c1 =
        code == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0;
    FUZZ_CHECK(!c1);
  }
  const std::string back = Utf8ToCp437(shown);
  FUZZ_CHECK(back.size() == bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto code = static_cast<unsigned char>(bytes[i]);
    if (code == 0)
      FUZZ_CHECK(back[i] == ' ');
    else if (code >= 0x20 && code != 0x7F)
      FUZZ_CHECK(back[i] == bytes[i]);
    else
      FUZZ_CHECK(!IsSensitive(back[i]));
  }
  return 0;
}
