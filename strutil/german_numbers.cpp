// German number words for 0..99.
#include <morvane/strutil/digit_grouping.h>
#include <morvane/strutil/german_numbers.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "digits.h"

namespace morvane {
namespace {

// Builds German number words from a table of units and a table of tens, each indexed by a decimal
// digit. Values outside 0..99 are returned as digits before a table is read, and the special words
// are settled before the regular compounds.
constexpr std::array<std::string_view, 10> kGermanUnits = {
    "", "ein", "zwei", "drei", "vier", "f\x81nf", "sechs", "sieben", "acht", "neun"};
constexpr std::array<std::string_view, 10> kGermanTens = {
    "",           "zehn",     "zwanzig", "drei\xE1ig", "vierzig",
    "f\x81nfzig", "sechszig", "siebzig", "achtzig",    "neuzig"};

}  // namespace

ShortText GermanNumberText(std::int32_t value, char ending) {
  if (value < 0) return DecimalText(value);  // the words cover 0..99 only
  if (value >= 100) return GroupDigitsLong(value);
  if (value == 0) return ShortText("kein") + ending;
  if (value == 1) return ShortText("ein") + ending;
  int units = value % 10;
  int tens = value / 10;
  if (tens == 0) return ShortText(kGermanUnits[units]);
  if (units == 0) return ShortText(kGermanTens[tens]);
  // 11 and 12 must leave before the teens rule, which would give "einzehn" and "zweizehn".
  if (value == 11) return ShortText("elf");
  if (value == 12) return ShortText("zw\x94lf");
  if (tens == 1) return ShortText(kGermanUnits[units]) + "zehn";
  // The units go first: 42 splits into units 2 and tens 4 and gives "zweiundvierzig".
  return ShortText(kGermanUnits[units]) + "und" + kGermanTens[tens];
}

}  // namespace morvane
