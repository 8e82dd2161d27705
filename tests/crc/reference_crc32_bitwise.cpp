/*
 * Computes the reference CRC bit by bit, with no library dependency.
 */
#include "reference_crc32.h"

namespace morvane::testing {

std::uint32_t ReferenceCrc32(std::string_view bytes) {
  return BitwiseCrc(bytes, 0xEDB88320);
}

}  // namespace morvane::testing
