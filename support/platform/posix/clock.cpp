/*
 * Takes one real-time clock reading and splits it into local calendar fields, so the hundredths
 * belong to the same instant as the seconds.
 */
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/system_calls.h>

#include <ctime>

namespace morvane {

ClockReading LocalClock() {
  timespec now{};
  sys.clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  sys.localtime_r(&now.tv_sec, &local);
  ClockReading reading;
  reading.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  reading.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  reading.day = static_cast<std::uint16_t>(local.tm_mday);
  reading.weekday = static_cast<std::uint16_t>(local.tm_wday);
  reading.hour = static_cast<std::uint16_t>(local.tm_hour);
  reading.minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second may arrive as 60 and is held at 59.
  reading.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // For example, 987,654,321 ns gives 98.
  reading.hundredths = static_cast<std::uint16_t>(now.tv_nsec / 10'000'000);  // ms div 10
  return reading;
}

}  // namespace morvane
