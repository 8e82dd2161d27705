// Splitting one command-line text into arguments. Any text splits without
// fault; a list of arguments written back with quotes where needed splits into
// the same list, whatever bytes they hold and whatever separators stand between.
#include <morvane/support/platform/system.h>

#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

bool IsArgumentSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// An argument (not empty) written so that the splitter gives it back: quotes go
// into a stretch of the other quote, separators into a stretch of their own.
std::string Quoted(const std::string& argument) {
  std::string out;
  for (char c : argument) {
    if (c == '"')
      out += "'\"'";
    else if (c == '\'')
      out += "\"'\"";
    else if (IsArgumentSeparator(c))
      out += std::string("\"") + c + "\"";
    else
      out += c;
  }
  return out;
}

std::string Separators(FuzzedDataProvider& input) {
  std::string run(1 + input.ConsumeIntegralInRange<std::size_t>(0, 3), ' ');
  for (char& c : run) c = static_cast<char>(input.ConsumeIntegralInRange<int>(1, 32));
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  FuzzedDataProvider input(data, size);

  // Any text: no fault, and what comes out splits the same way again.
  const std::string line = input.ConsumeRandomLengthString(1024);
  const std::vector<std::string> words = SplitCommandLine(line);
  std::string again = "program";
  std::vector<std::string> expected;
  for (const std::string& word : words) {
    if (word.empty()) continue;  // only an unclosed quote at the end gives one
    again += " " + Quoted(word);
    expected.push_back(word);
  }
  FUZZ_CHECK(SplitCommandLine(again) == expected);

  // Arguments of any bytes, separated by runs of any separators.
  std::vector<std::string> arguments;
  std::string written = Quoted("pro gram\"'") + Separators(input);
  while (input.remaining_bytes() > 0) {
    std::string argument = input.ConsumeRandomLengthString(64);
    if (argument.empty()) continue;
    written += Quoted(argument) + Separators(input);
    arguments.push_back(argument);
  }
  FUZZ_CHECK(SplitCommandLine(written) == arguments);
  return 0;
}
