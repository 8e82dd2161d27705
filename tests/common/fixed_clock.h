#pragma once
// Fixes the local clock for a test through the system table: clock_gettime
// reports a marker second of the real-time clock and localtime_r turns that second into the chosen
// reading. Other times (file dates, say) still go to the host's localtime_r.
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/system_calls.h>

#include <ctime>

namespace morvane::testing {

class FixedClock {
 public:
  explicit FixedClock(const ClockReading& reading = {})
      : gettime_(&ReadMarker), local_(&LocalMarker) {
    Set(reading);
    previous_gettime_ = gettime_.previous();
    previous_local_ = local_.previous();
  }
  // The reading LocalClock gives from now on.
  static void Set(const ClockReading& reading) { reading_ = reading; }
  static ClockReading& reading() { return reading_; }

 private:
  // A second no test uses as a file time: 1970-01-02 03:04:05 UTC.
  static constexpr time_t kMarker = 97445;

  static int ReadMarker(clockid_t clock, struct timespec* time) {
    if (clock != CLOCK_REALTIME) return previous_gettime_(clock, time);
    time->tv_sec = kMarker;
    time->tv_nsec = static_cast<long>(reading_.hundredths) * 10'000'000 + 123;
    return 0;
  }
  static struct tm* LocalMarker(const time_t* time, struct tm* fields) {
    if (*time != kMarker) return previous_local_(time, fields);
    *fields = tm{};
    fields->tm_year = reading_.year - 1900;
    fields->tm_mon = reading_.month - 1;
    fields->tm_mday = reading_.day;
    fields->tm_wday = reading_.weekday;
    fields->tm_hour = reading_.hour;
    fields->tm_min = reading_.minute;
    fields->tm_sec = reading_.second;
    return fields;
  }

  inline static ClockReading reading_{};
  inline static int (*previous_gettime_)(clockid_t, struct timespec*) = nullptr;
  inline static struct tm* (*previous_local_)(const time_t*, struct tm*) = nullptr;
  ScopedSystemCall<&SystemCalls::clock_gettime> gettime_;
  ScopedSystemCall<&SystemCalls::localtime_r> local_;
};

}  // namespace morvane::testing
