#pragma once
// The host's part of a mapped file, beside its portable steps (mapping.cpp):
// the view mapped and unmapped. The open and the guarded read are the host's
// own (posix/mapping.cpp, win32/mapping.cpp). Internal to the platform.
#include <cstddef>
#include <cstdint>

namespace morvane {

// Maps length bytes of the open file read-only from its start, to be read once
// from start to end; nullptr when it cannot be mapped.
const std::uint8_t* MapHostView(int descriptor, std::size_t length);
void UnmapHostView(const std::uint8_t* view, std::size_t length);

}  // namespace morvane
