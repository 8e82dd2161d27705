/*
 * Formats the local clock, packed date-times and durations as short texts, and converts dates to
 * decimal numbers and back. Functions about the current moment take a single clock reading, so the
 * fields of one result belong together. The packed texts unpack their value first, and TimeText
 * packs its reading so that both routes share one format.
 */
#include <morvane/support/datetime.h>
#include <morvane/support/platform/clock.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace morvane {
namespace {

// Month abbreviations in CP437 ("\x84" is "ä"); the longest has five characters.
constexpr std::string_view kMonthNames[12] = {"Jan.", "Feb.", "M\x84rz", "April", "Mai",  "Juni",
                                              "Juli", "Aug.", "Sep.",    "Okt.",  "Nov.", "Dez."};
// Two characters per weekday, Sunday first.
constexpr std::string_view kWeekdays = "SoMoDiMiDoFrSa";
constexpr std::string_view kUnknownName = "??";

ShortText DecimalText(std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion always fits and its error code needs
  // no check.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return ShortText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Below 10 a leading "0"; larger values in their plain digits.
ShortText TwoDigitText(std::uint64_t value) {
  return value < 10 ? ShortText("0") + DecimalText(value) : DecimalText(value);
}

std::string_view MonthName(std::uint16_t month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : kUnknownName;
}

std::string_view WeekdayName(std::uint16_t weekday) {
  // Weekday 3 starts at offset 6 and gives "Mi".
  return weekday <= 6 ? kWeekdays.substr(2u * weekday, 2) : kUnknownName;
}

DateTimeRecord RecordOf(const ClockReading& clock) {
  DateTimeRecord record;
  record.year = clock.year;
  record.month = clock.month;
  record.day = clock.day;
  record.hour = clock.hour;
  record.minute = clock.minute;
  record.second = clock.second;
  return record;
}

}  // namespace

ShortText DateText() {
  const ClockReading clock = LocalClock();
  return TwoDigitText(clock.day) + "." + TwoDigitText(clock.month) + "." + DecimalText(clock.year);
}

ShortText TimeText() {
  const ClockReading clock = LocalClock();
  // Only the time fields matter; a valid date keeps the packing free of surprises.
  DateTimeRecord record;
  record.year = 1980;
  record.month = 1;
  record.day = 1;
  record.hour = clock.hour;
  record.minute = clock.minute;
  record.second = clock.second;
  return PackedTimeText(PackDateTime(record));
}

PackedDateTime PackedNow() {
  return PackDateTime(RecordOf(LocalClock()));
}

ShortText PackedDateText(PackedDateTime packed) {
  const DateTimeRecord record = UnpackDateTime(packed);
  // The year is only padded, not shortened: 1995 stays "1995".
  return TwoDigitText(record.day) + "." + TwoDigitText(record.month) + "." +
         TwoDigitText(record.year);
}

ShortText PackedTimeText(PackedDateTime packed) {
  const DateTimeRecord record = UnpackDateTime(packed);
  return TwoDigitText(record.hour) + ":" + TwoDigitText(record.minute) + ":" +
         TwoDigitText(record.second);
}

ShortText GermanDateText() {
  const ClockReading clock = LocalClock();
  ShortText day = DecimalText(clock.day);
  // A one-digit day gets a space in front, so the day always takes two columns.
  if (day.size() == 1) day = ShortText(" ") + day;
  return ShortText(WeekdayName(clock.weekday)) + " " + day + ". " + MonthName(clock.month) + " " +
         DecimalText(clock.year);
}

ShortText DurationText(double seconds) {
  // 2^63: the first magnitude whose whole seconds no longer fit a signed 64-bit number.
  constexpr double kLimit = 9223372036854775808.0;
  // Must precede the conversion to an integer below, which is undefined for NaN, infinities and
  // values too large.
  if (std::isnan(seconds) || std::fabs(seconds) >= kLimit) return ShortText(kDurationOutOfRange);
  // The sign is written once and the rest is formatted as a positive value: -75.5 gives
  // "-01:15.50".
  if (seconds < 0) return ShortText("-") + DurationText(-seconds);

  const std::int64_t whole = static_cast<std::int64_t>(seconds);  // toward zero
  // There is no hours field, so minutes run past 59: 3600 seconds give "60:00.00".
  const std::int64_t minutes = whole / 60;
  const std::int64_t rest = whole % 60;
  // Cut, not rounded: 3599.99 holds slightly less than .99 and shows ".98".
  const auto hundredths = static_cast<std::int64_t>((seconds - static_cast<double>(whole)) * 100);
  return TwoDigitText(static_cast<std::uint64_t>(minutes)) + ":" +
         TwoDigitText(static_cast<std::uint64_t>(rest)) + "." +
         TwoDigitText(static_cast<std::uint64_t>(hundredths));
}

// 5 March 2024 becomes 20240305, so for valid dates the numbers sort in calendar order.
std::int32_t DateNumber(DateTimeRecord record) {
  // At most 65535 * 10000 + 65535 * 100 + 65535: well inside 32 bits.
  return std::int32_t{record.year} * 10000 + std::int32_t{record.month} * 100 +
         std::int32_t{record.day};
}

// Takes the decimal digits apart again: 20240305 gives 2024, then 202403 % 100 = 3, then 5. The
// fields are not checked, so 0 gives a record with year, month and day 0.
void NumberToDate(std::int32_t number, DateTimeRecord& record) {
  record.year = static_cast<std::uint16_t>(number / 10000);
  record.month = static_cast<std::uint16_t>((number / 100) % 100);
  record.day = static_cast<std::uint16_t>(number % 100);
}

std::int32_t DateNumberAhead(std::int16_t months) {
  const ClockReading clock = LocalClock();
  std::int32_t year = clock.year;
  // Added in 32 bits, so a large offset cannot overflow. November plus 3 is 14, which becomes
  // February of the next year; January minus 2 is -1, which becomes November of the year before.
  std::int32_t month = std::int32_t{clock.month} + months;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  while (month < 1) {
    month += 12;
    --year;
  }
  return year * 10000 + month * 100 + std::int32_t{clock.day};
}

}  // namespace morvane
