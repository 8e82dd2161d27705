#pragma once
// The DOS/FAT packed date and time (bits 25-31 year-1980, 21-24 month, 16-20 day,
// 11-15 hour, 5-10 minute, 0-4 second/2).
#include <cstdint>

namespace morvane {

using PackedDateTime = std::uint32_t;

struct DateTimeRecord {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// The plain addition of shifted fields in 32-bit arithmetic (not masked).
PackedDateTime PackDateTime(const DateTimeRecord& record);
// Masks each field out again; the second comes back even, the year 1980..2107.
DateTimeRecord UnpackDateTime(PackedDateTime packed);

// A host time stamp (seconds since 1970 UTC) as local date and time, clamped to
// what the packed form can hold: times before 1980 become 1980-01-01 00:00:00,
// times after 2107 become 2107-12-31 23:59:59.
DateTimeRecord LocalDateTimeOfHostTime(std::int64_t seconds_since_1970);

}  // namespace morvane
