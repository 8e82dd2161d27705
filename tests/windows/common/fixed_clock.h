#pragma once
// Fixes the local clock for a test through the Win32 table: GetLocalTime gives
// the chosen reading (file dates come from their own calls and stay real).
#include <morvane/support/platform/clock.h>

#include "win32_calls.h"

namespace morvane::testing {

class FixedClock {
 public:
  explicit FixedClock(const ClockReading& reading = {}) : local_(&ReadFixed) { Set(reading); }
  // The reading LocalClock gives from now on.
  static void Set(const ClockReading& reading) { reading_ = reading; }
  static ClockReading& reading() { return reading_; }

 private:
  static void WINAPI ReadFixed(LPSYSTEMTIME time) {
    *time = SYSTEMTIME{reading_.year,    reading_.month,
                       reading_.weekday, reading_.day,
                       reading_.hour,    reading_.minute,
                       reading_.second,  static_cast<WORD>(reading_.hundredths * 10 + 3)};
  }

  inline static ClockReading reading_{};
  ScopedWin32Call<&Win32Calls::GetLocalTime> local_;
};

}  // namespace morvane::testing
