#pragma once
// The local clock. Every clock reading of the system goes through LocalClock, which
// reads the system table's clock_gettime and localtime_r (tests fix the date and
// time by replacing those entries).
#include <cstdint>

namespace morvane {

struct ClockReading {
  std::uint16_t year = 0;
  std::uint16_t month = 0;    // 1..12
  std::uint16_t day = 0;      // 1..31
  std::uint16_t weekday = 0;  // 0 = Sunday .. 6 = Saturday
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;  // milliseconds div 10
};

ClockReading LocalClock();

}  // namespace morvane
