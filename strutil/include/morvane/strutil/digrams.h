#pragma once
// Digram text compression.
// Bytes 1..29 of a packed text stand for frequent German digrams; every other
// byte stands for itself. Plain texts holding bytes 1..29 do not come back.
#include <morvane/strutil/short_text.h>

namespace morvane {

// Never longer than the argument.
ShortText PackDigrams(ShortText text);
ShortText UnpackDigrams(const ShortText& packed);

}  // namespace morvane
