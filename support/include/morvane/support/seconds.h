#pragma once
// The local time of day in seconds since midnight, with hundredths.

namespace morvane {

// h * 3600 + m * 60 + s, plus (c + 0.001) / 100 when the hundredths c are not 0
// (so 12:00:00.50 gives 43200.50001 and 12:00:00.00 exactly 43200). Values
// from either side of midnight are not comparable.
double SecondsOfDay();

}  // namespace morvane
