#pragma once
// What the fuzz targets share: a property check that stops the run with the
// failing condition (libFuzzer keeps the input as a crash file), and a reader
// of ShortText values from the fuzzer's bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <morvane/strutil/short_text.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace morvane::fuzz {

// A text of up to 255 bytes (any byte value) taken from the input.
inline ShortText ConsumeShortText(FuzzedDataProvider& input) {
  return ShortText(input.ConsumeRandomLengthString(ShortText::kMaxLength));
}

inline bool Contains(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

}  // namespace morvane::fuzz
