#include <zlib.h>

#include <algorithm>

#include "reference_crc32.h"

namespace morvane::testing {

std::uint32_t ReferenceCrc32(std::string_view bytes) {
  // zlib takes at most 4 GiB - 1 bytes at a time.
  uLong crc = crc32(0, nullptr, 0);
  while (!bytes.empty()) {
    const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
    bytes.remove_prefix(piece);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace morvane::testing
