/*
 * Converts between calendar fields, a packed 32-bit form and host time. The packed form holds
 * seven bits of years since 1980, then month, day, hour, minute and half the seconds. Packing and
 * unpacking are pure bit work without range checks, while the host-time conversion calls the
 * system and clamps its result to 1980 through 2107, the years those seven bits can hold.
 */
#include <morvane/support/platform/packed_time.h>
#include <morvane/support/platform/system_calls.h>

#include <ctime>

namespace morvane {

// Fields are added unmasked, so one that is too large carries into the field above it: month 16
// adds one to the year.
PackedDateTime PackDateTime(const DateTimeRecord& record) {
  // Unsigned arithmetic wraps like the 32-bit addition it stands for.
  return ((static_cast<std::uint32_t>(record.year) - 1980u) << 25) +
         (static_cast<std::uint32_t>(record.month) << 21) +
         (static_cast<std::uint32_t>(record.day) << 16) +
         (static_cast<std::uint32_t>(record.hour) << 11) +
         (static_cast<std::uint32_t>(record.minute) << 5) +
         (static_cast<std::uint32_t>(record.second) >> 1);
}

DateTimeRecord UnpackDateTime(PackedDateTime packed) {
  DateTimeRecord record;
  record.year = static_cast<std::uint16_t>(1980 + ((packed >> 25) & 0x7F));
  record.month = static_cast<std::uint16_t>((packed >> 21) & 0x0F);
  record.day = static_cast<std::uint16_t>((packed >> 16) & 0x1F);
  record.hour = static_cast<std::uint16_t>((packed >> 11) & 0x1F);
  record.minute = static_cast<std::uint16_t>((packed >> 5) & 0x3F);
  // Five bits hold two-second units, so 59 packs as 29 and comes back as 58.
  record.second = static_cast<std::uint16_t>((packed & 0x1F) * 2);
  return record;
}

DateTimeRecord LocalDateTimeOfHostTime(std::int64_t seconds_since_1970) {
  constexpr DateTimeRecord kFirst{1980, 1, 1, 0, 0, 0};
  constexpr DateTimeRecord kLast{2107, 12, 31, 23, 59, 59};
  const auto host_time = static_cast<std::time_t>(seconds_since_1970);
  std::tm local{};
  // When the host cannot convert the time, its sign picks the nearer end of the range.
  if (sys.localtime_r(&host_time, &local) == nullptr)
    return seconds_since_1970 < 0 ? kFirst : kLast;
  const long year = static_cast<long>(local.tm_year) + 1900;
  if (year < 1980) return kFirst;
  if (year > 2107) return kLast;
  DateTimeRecord record;
  record.year = static_cast<std::uint16_t>(year);
  record.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  record.day = static_cast<std::uint16_t>(local.tm_mday);
  record.hour = static_cast<std::uint16_t>(local.tm_hour);
  record.minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second (60) is shown as the second before it.
  record.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  return record;
}

}  // namespace morvane
