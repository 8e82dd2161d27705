#pragma once
// The search status: the outcome of the last directory search or attribute
// operation (0, 18 for nothing found, or the DOS code of a failure), kept apart
// from the pending I/O error.
#include <cstdint>

namespace morvane {

std::uint16_t SearchStatus();
void SetSearchStatus(std::uint16_t code);

}  // namespace morvane
