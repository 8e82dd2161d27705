#pragma once
// The host's part of ending a program, beside the portable end processing:
// standard output's own writer, the status a code ends the process with, and
// the two ways out. Internal to the platform.
#include <cstddef>
#include <cstdint>

namespace morvane {

// Writes to the process's standard output; a failure (a closed pipe and the
// like) is ignored: the output is gone, the program carries on.
void HostWriteStandardOutput(const char* bytes, std::size_t count);
// POSIX keeps 8 bits of a status: codes above 255 become 255, never their low
// byte, which could read as an answer of the tool. Windows keeps the code.
int HostExitStatus(std::uint16_t code);
// Ends at once: no end handlers of the process, nothing flushed.
[[noreturn]] void HostExitNow(int status);
// Ends through the process's own end handlers (atexit, stream flushing).
[[noreturn]] void HostExitProcess(int status);

}  // namespace morvane
