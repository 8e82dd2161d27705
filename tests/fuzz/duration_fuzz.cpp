// DurationText of any double: "--:--.--" beyond the range, else [-]MM:SS.hh
// whose minutes and seconds give the whole seconds and whose hundredths are the
// fraction cut (not rounded).
#include <morvane/support/datetime.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"

namespace {

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  // Every bit pattern: NaNs, infinities, subnormals and -0 included.
  double seconds = 0;
  std::memcpy(&seconds, data, std::min(size, sizeof seconds));
  const ShortText text = DurationText(seconds);
  if (std::isnan(seconds) || std::fabs(seconds) >= 9223372036854775808.0) {
    FUZZ_CHECK(text == kDurationOutOfRange);
    return 0;
  }
  std::string_view view = text.view();
  if (seconds < 0) {
    FUZZ_CHECK(!view.empty() && view[0] == '-');
    view.remove_prefix(1);
  }
  const std::size_t colon = view.find(':');
  FUZZ_CHECK(colon != std::string_view::npos && colon >= 2 && view.size() == colon + 6);
  FUZZ_CHECK(view[colon + 3] == '.');
  const std::string_view minutes = view.substr(0, colon);
  const std::string_view rest = view.substr(colon + 1, 2);
  const std::string_view hundredths = view.substr(colon + 4, 2);
  FUZZ_CHECK(AllDigits(minutes) && AllDigits(rest) && AllDigits(hundredths));
  FUZZ_CHECK(minutes.size() == 2 || minutes[0] != '0');

  const double magnitude = std::fabs(seconds);
  const auto whole = static_cast<std::uint64_t>(magnitude);
  FUZZ_CHECK(std::stoull(std::string(minutes)) == whole / 60);
  FUZZ_CHECK(std::stoull(std::string(rest)) == whole % 60);
  // The hundredths shown lie at most one hundredth below the fraction.
  const double fraction = magnitude - static_cast<double>(whole);
  const double shown = std::stoi(std::string(hundredths)) / 100.0;
  FUZZ_CHECK(shown <= fraction + 1e-9 && fraction - shown < 0.01 + 1e-9);
  return 0;
}
