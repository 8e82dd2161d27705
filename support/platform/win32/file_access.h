#pragma once
// What binary and text files share on Windows: the file-open mode as
// CreateFileW's access and sharing, the named open in the pending-error style,
// closing, and whole reads. Internal to the platform.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "win32_calls.h"

namespace morvane {

struct OpenRequest {
  DWORD access = GENERIC_READ;
  DWORD sharing = FILE_SHARE_READ;
};

// The file-open mode as CreateFileW's access and sharing.
OpenRequest RequestForMode(std::uint8_t mode);
// Opens a named file; returns the handle as the platform's int, or -1 with the
// pending I/O error set. A sharing violation is refused at once (5).
int OpenNamed(std::string_view name, OpenRequest request, DWORD disposition, bool empty_it);
// Closes; a failure sets the pending error when report (write error, as a
// failed close may lose written data). The handle is -1 afterwards either way.
void CloseHandleOf(int& descriptor, bool report);
// Reads up to count bytes, going on after short reads of pipes and devices.
// Returns the count read; error holds the Win32 error of a failure (0: none).
std::size_t ReadFully(int descriptor, char* buffer, std::size_t count, bool& at_end, DWORD& error);

}  // namespace morvane
