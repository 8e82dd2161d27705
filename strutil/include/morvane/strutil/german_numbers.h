#pragma once
// German number words.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// 0..99 as a lower-case German word ("kein", "ein", "zwei" .. "neunundneuzig");
// `ending` is appended to 0 and 1 only ("keine", "eins"). 100 and more give
// GroupDigitsLong; a negative value gives its plain decimal text.
ShortText GermanNumberText(std::int32_t value, char ending);

}  // namespace morvane
