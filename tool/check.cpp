#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/startup.h>
#include <morvane/tool/check.h>

#include <string_view>

namespace morvane {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ValueParse ParseValueText(const ShortText& value_text) {
  const std::size_t length = value_text.size();
  std::size_t position = 2;  // just behind the "$"
  // Leading zeros are skipped, but a last "0" is parsed as a digit.
  while (position < length && value_text.At(position) == '0') ++position;
  if (position > length) return {0, static_cast<std::int16_t>(length + 1)};
  std::uint32_t value = 0;
  for (; position <= length; ++position) {
    int digit = HexDigitValue(value_text.At(position));
    // A ninth significant digit would not fit in 32 bits.
    if (digit < 0 || value > 0x0FFFFFFF) return {0, static_cast<std::int16_t>(position)};
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return {value, 0};
}

namespace {

// The answer for a file name and the value argument; kCheckWrongParameters
// stands for the usage screen.
CheckExitCode CheckFile(const ShortText& file_name, const std::string& value_argument) {
  // The file is tested before the value is parsed: a missing file answers 3 even
  // when the value is wrong too.
  if (!FileExists(file_name)) return kCheckFileMissing;
  ShortText value_text("$");
  value_text += ShortText(value_argument);
  const ValueParse expected = ParseValueText(value_text);
  if (expected.position != 0) return kCheckWrongParameters;

  std::uint32_t computed = 0;
  bool read_whole_file = false;
  {
    CrcCalculator calculator(CrcCalculator::kStandardPolynomial);
    computed = calculator.FileCrc(file_name);
    read_whole_file = calculator.LastReadComplete();
  }
  // A file that could not be opened, or whose reading broke off, is never a match,
  // whatever value its partial CRC happens to have.
  return read_whole_file && computed == expected.value ? kCheckMatch : kCheckMismatch;
}

// A name too long for a short text is checked from its own directory, so that it
// gets the answer the same file gets under a short name: the directory part goes
// to the system as it stands (the system resolves it, ".." after a symbolic link
// included), becomes the current directory for the check, and the last component
// is checked there. A wildcard anywhere, no last component, a last component over
// 255 characters or a directory part the system refuses (missing, not a
// directory, no search permission, too long for one call) is a missing file.
CheckExitCode CheckLongName(std::string_view name, const std::string& value_argument) {
  if (name.find_first_of("?*") != std::string_view::npos) return kCheckFileMissing;
  const std::size_t split = FileNameStart(name, DriveRule::kSecondPlace);  // "C:name" too
  const std::string_view directory = name.substr(0, split);
  const std::string_view last_component = name.substr(split);
  if (last_component.empty() || last_component.size() > ShortText::kMaxLength)
    return kCheckFileMissing;

  SavedDirectory saved = SaveCurrentDirectory();
  ChangeDirectory(directory);
  CheckExitCode answer = kCheckFileMissing;
  if (IoResult() == kIoOk) answer = CheckFile(ShortText(last_component), value_argument);
  RestoreCurrentDirectory(saved);
  return answer;
}

}  // namespace

void RunCheck(const std::vector<std::string>& arguments) {
  const std::size_t count = arguments.size();
  if (count < 2) ShowUsage();
  const std::string& file_name = arguments[count - 2];
  const CheckExitCode answer = file_name.size() <= ShortText::kMaxLength
                                   ? CheckFile(ShortText(file_name), arguments[count - 1])
                                   : CheckLongName(file_name, arguments[count - 1]);
  if (answer == kCheckWrongParameters) ShowUsage();
  ExitProgram(answer);
}

}  // namespace morvane
