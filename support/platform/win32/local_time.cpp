/*
 * Converts seconds since 1970 to local date and time fields held within 1980 to 2107, with a
 * failed conversion giving the lower limit.
 */
#include <morvane/support/platform/packed_time.h>

#include "win32_calls.h"

namespace morvane {

DateTimeRecord LocalDateTimeOfHostTime(std::int64_t seconds_since_1970) {
  constexpr DateTimeRecord kFirst{1980, 1, 1, 0, 0, 0};
  constexpr DateTimeRecord kLast{2107, 12, 31, 23, 59, 59};
  // File times count 100-nanosecond steps from 1601.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // The two-day margin exceeds every zone offset, leaving times near a limit to the local year
  // test below.
  if (seconds_since_1970 < 315532800 - 2 * 86400) return kFirst;  // before 1980 anywhere
  if (seconds_since_1970 > 4354819199 + 2 * 86400) return kLast;  // after 2107 anywhere
  const auto steps =
      static_cast<std::uint64_t>(seconds_since_1970 + kSecondsFrom1601To1970) * 10000000u;
  const FILETIME utc{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!win32.FileTimeToLocalFileTime(&utc, &local) || !win32.FileTimeToSystemTime(&local, &fields))
    return kFirst;
  // In a zone behind UTC, 315532800 (midnight starting 1980 in UTC) gets here with year 1979 and
  // becomes kFirst.
  if (fields.wYear < 1980) return kFirst;
  if (fields.wYear > 2107) return kLast;
  return DateTimeRecord{fields.wYear, fields.wMonth,  fields.wDay,
                        fields.wHour, fields.wMinute, fields.wSecond};
}

}  // namespace morvane
