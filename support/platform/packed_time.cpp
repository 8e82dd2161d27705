#include <morvane/support/platform/packed_time.h>

namespace morvane {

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
  record.second = static_cast<std::uint16_t>((packed & 0x1F) * 2);
  return record;
}

}  // namespace morvane
