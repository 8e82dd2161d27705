#pragma once
// A ShortText of the given byte values, for texts with control and code bytes.
#include <morvane/strutil/short_text.h>

#include <initializer_list>

namespace morvane {

inline ShortText Bytes(std::initializer_list<int> bytes) {
  ShortText text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

}  // namespace morvane
