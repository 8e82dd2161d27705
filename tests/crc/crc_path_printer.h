#pragma once
// Test names and messages show a CRC path by its name.
#include <morvane/crc/crc_calculator.h>

#include <ostream>

namespace morvane {

inline void PrintTo(CrcPath path, std::ostream* out) {
  *out << CrcPathName(path);
}

}  // namespace morvane
