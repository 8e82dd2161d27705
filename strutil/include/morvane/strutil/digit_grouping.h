#pragma once
// Thousands grouping.
// Values of 1000 and more are grouped with "." ("1.234.567"); smaller and
// negative values are never grouped.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// Below 1000: the decimal text right-aligned in 3 columns ("  5", " -5").
ShortText GroupDigitsLong(std::int32_t value);
// Below 1000: the decimal text without blanks.
ShortText GroupDigitsSmall(std::int16_t value);
// Below 1000: rounded to a whole number, right-aligned in 3 columns; from 1000
// on the whole part is grouped and the fraction cut off. An infinity gives
// "inf" or "-inf", NaN gives "nan".
ShortText GroupDigitsReal(double value);

}  // namespace morvane
