#include <morvane/crc/crc_calculator.h>
#include <morvane/support/startup.h>
#include <morvane/tool/check.h>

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

void RunCheck(const std::vector<std::string>& arguments) {
  const std::size_t count = arguments.size();
  if (count < 2) ShowUsage();
  const ShortText file_name(arguments[count - 2]);
  // The file is tested before the value is parsed: a missing file answers 3 even
  // when the value is wrong too.
  if (!FileExists(file_name)) ExitProgram(kCheckFileMissing);
  ShortText value_text("$");
  value_text += ShortText(arguments[count - 1]);
  const ValueParse expected = ParseValueText(value_text);
  if (expected.position != 0) ShowUsage();

  std::uint32_t computed = 0;
  bool read_whole_file = false;
  {
    CrcCalculator calculator(CrcCalculator::kStandardPolynomial);
    computed = calculator.FileCrc(file_name);
    read_whole_file = calculator.LastReadComplete();
  }
  // A file that could not be opened, or whose reading broke off, is never a match,
  // whatever value its partial CRC happens to have.
  const bool match = read_whole_file && computed == expected.value;
  ExitProgram(match ? kCheckMatch : kCheckMismatch);
}

}  // namespace morvane
