#pragma once
// English date and time text.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// The number and "st", "nd", "rd" for 1, 2, 3, "th" above 3, nothing for 0
// (so 21 gives "21th").
ShortText OrdinalText(std::uint16_t day);
// "Tuesday, the 15th of December 2026", from the local clock.
ShortText EnglishDateText();
// "HH:MM" on the 24-hour clock, from the local clock.
ShortText ClockText();

}  // namespace morvane
