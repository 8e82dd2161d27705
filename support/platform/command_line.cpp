/*
 * Splits a command line into words at blanks and control bytes, keeps quoted stretches together,
 * and drops the first word.
 */
#include <morvane/support/platform/system.h>

namespace morvane {

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;  // the quote of the open stretch, or 0
  for (std::size_t i = 0; i < command_line.size(); ++i) {
    const char c = command_line[i];
    const auto code = static_cast<unsigned char>(c);
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (code >= 1 && code <= 32) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '"' || c == '\'') {
      // Only checked outside quotes; a lone pair starts no word, so it yields no empty argument.
      if (i + 1 < command_line.size() && command_line[i + 1] == c) {
        ++i;  // a pair stands for nothing
      } else {
        // A quote may open mid-word: x "a b"c gives the single word a bc.
        quote = c;
        in_word = true;
      }
    } else {
      word += c;
      in_word = true;
    }
  }
  // Also takes in a stretch whose quote was never closed.
  if (in_word) words.push_back(word);
  if (!words.empty()) words.erase(words.begin());  // the program as typed
  return words;
}

}  // namespace morvane
