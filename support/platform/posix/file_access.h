#pragma once
// What binary and text files share: the locked open of a named file in the
// pending-error style, closing, and whole reads. Internal to the platform.
#include <cstddef>
#include <string_view>

namespace morvane {

// Opens a named file with a flock lock taken at once or not at all (emptied
// once the lock is held when empty_it). Returns the descriptor, or -1 with the
// pending I/O error set.
int OpenWithLock(std::string_view name, int flags, bool exclusive, bool empty_it);
// Closes; a failure sets the pending error when report (write error, as a
// failed close may lose written data). The descriptor is released either way.
void CloseDescriptor(int& descriptor, bool report);
// Reads up to count bytes, retrying after signals and short reads. Returns the
// count read; error holds the errno of a failure (the caller sets the code).
std::size_t ReadFully(int descriptor, char* buffer, std::size_t count, bool& at_end, int& error);

}  // namespace morvane
