#pragma once
// German-style date and time texts from the local clock, the DOS packed date and
// time of file stamps, stopwatch texts of a number of seconds, and dates kept as
// numbers of the form YYYYMMDD. The clock is read through LocalClock, so tests fix
// it through the system table.
#include <morvane/strutil/short_text.h>
#include <morvane/support/platform/packed_time.h>  // PackedDateTime, DateTimeRecord, PackDateTime

#include <cstdint>

namespace morvane {

// Today's date as DD.MM.YYYY, e.g. "05.03.2004" (the year in plain decimal).
ShortText DateText();
// The current time as HH:MM:SS; the seconds go through the packed form and so
// come out rounded down to even (09:05:07 gives "09:05:06").
ShortText TimeText();
// Today's date and the current time, packed.
PackedDateTime PackedNow();
// DD.MM.YYYY and HH:MM:SS of the fields of a packed value.
ShortText PackedDateText(PackedDateTime packed);
ShortText PackedTimeText(PackedDateTime packed);
// Today with weekday and month abbreviation: "Fr  5. März 2004" (CP437 "ä").
// A weekday or month the clock should never give shows as "??".
ShortText GermanDateText();

// A number of seconds as MM:SS.hh, hundredths cut (not rounded): 75.5 gives
// "01:15.50", 6000 "100:00.00"; minutes of any size are written in full. A
// negative number gives "-" before the text of its magnitude. NaN, an infinity or
// a magnitude of 2^63 seconds or more gives kDurationOutOfRange.
inline constexpr const char* kDurationOutOfRange = "--:--.--";
ShortText DurationText(double seconds);

// year * 10000 + month * 100 + day, e.g. 20041215.
std::int32_t DateNumber(DateTimeRecord record);
// Sets year, month and day of the record from a date number (truncating
// division, results stored in the 16-bit fields); the time fields stay.
void NumberToDate(std::int32_t number, DateTimeRecord& record);
// The date number of today moved by a number of months: forward carries into
// the following years, backward borrows from the earlier ones. The day is kept as
// it is (31 January plus one month gives day 31 of February).
std::int32_t DateNumberAhead(std::int16_t months);

}  // namespace morvane
