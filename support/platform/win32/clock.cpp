/*
 * Reads the local time in a single system call, so all fields belong to the same moment.
 */
#include <morvane/support/platform/clock.h>

#include "win32_calls.h"

namespace morvane {

ClockReading LocalClock() {
  SYSTEMTIME local{};
  win32.GetLocalTime(&local);
  ClockReading reading;
  reading.year = local.wYear;
  reading.month = local.wMonth;
  reading.day = local.wDay;
  reading.weekday = local.wDayOfWeek;  // 0 = Sunday, as the system counts
  reading.hour = local.wHour;
  reading.minute = local.wMinute;
  reading.second = local.wSecond;
  // Cuts instead of rounding: 999 milliseconds give 99, never 100.
  reading.hundredths = static_cast<std::uint16_t>(local.wMilliseconds / 10);
  return reading;
}

}  // namespace morvane
