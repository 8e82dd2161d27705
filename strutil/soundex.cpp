// Soundex keys of words.
#include <morvane/strutil/letter_case.h>
#include <morvane/strutil/soundex.h>

#include <string_view>

namespace morvane {
namespace {

// One digit per letter A..Z; "0" letters are not coded.
constexpr std::string_view kSoundexDigits = "01230120022455012623010202";

}  // namespace

ShortText SoundexCode(const ShortText& word) {
  if (word.empty()) return ShortText("0000");
  ShortText code(1, UpCaseChar(word[0]));  // kept as it is, its own code unused
  char previous = 0;
  for (std::size_t i = 1; i < word.size(); ++i) {
    char c = UpCaseChar(word[i]);
    if (c < 'A' || c > 'Z') continue;
    char digit = kSoundexDigits[static_cast<std::size_t>(c - 'A')];
    if (digit == '0' || digit == previous) continue;  // vowels never separate equal codes
    code += digit;
    previous = digit;
  }
  code.Truncate(4);
  while (code.size() < 4) code += '0';
  return code;
}

}  // namespace morvane
