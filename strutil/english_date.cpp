// English date and time of day, read from the local clock.
#include <morvane/strutil/english_date.h>
#include <morvane/support/platform/clock.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "digits.h"

namespace morvane {
namespace {

constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

ShortText TwoDigits(unsigned value) {
  ShortText text = DecimalText(value);
  return value < 10 ? ShortText("0") + text : text;
}

}  // namespace

ShortText OrdinalText(std::uint16_t day) {
  static constexpr std::array<std::string_view, 4> kEndings = {"", "st", "nd", "rd"};
  return DecimalText(day) + (day <= 3 ? kEndings[day] : std::string_view("th"));
}

ShortText EnglishDateText() {
  ClockReading now = LocalClock();
  // A reading from a test seam may be out of range; it must not index past a table.
  std::string_view weekday = now.weekday < kWeekdayNames.size() ? kWeekdayNames[now.weekday] : "";
  std::string_view month = now.month < kMonthNames.size() ? kMonthNames[now.month] : "";
  ShortText year = DecimalText(now.year);
  year.Truncate(4);
  return ShortText(weekday) + ", the " + OrdinalText(now.day) + " of " + month + " " + year;
}

ShortText ClockText() {
  ClockReading now = LocalClock();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
}

}  // namespace morvane
