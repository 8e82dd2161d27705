#pragma once
// The host's part of an opened terminal's ownership, beside its portable moves
// (file_handles.cpp). Internal to the platform.
#include <morvane/support/platform/terminal_device.h>

namespace morvane {

// Closes silently, as a handle's destructor does (POSIX keeps the standard
// descriptors 0 to 2 open); the handle is invalid afterwards.
void ReleaseTerminal(TerminalHandle& handle);

}  // namespace morvane
