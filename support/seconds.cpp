#include <morvane/support/platform/clock.h>
#include <morvane/support/seconds.h>

namespace morvane {

double SecondsOfDay() {
  ClockReading now = LocalClock();
  // Summed in extended precision, rounded once to double.
  long double seconds = now.second;
  if (now.hundredths != 0) seconds += (now.hundredths + 0.001L) / 100;
  return static_cast<double>(seconds + now.minute * 60.0L + now.hour * 3600.0L);
}

}  // namespace morvane
