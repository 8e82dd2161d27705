#pragma once
// Host names. Inside the system names are CP437 texts in DOS form; the host is
// POSIX with UTF-8 names. The host file system is drive C:. "C:\x" and "\x" and
// "/x" name /x; "C:x" is relative to the current directory; any other drive letter
// is a drive that is not ready. "\" and "/" both separate components. So a host
// name holding a backslash cannot be reached, and a relative name whose second
// character is ":" reads as a drive.
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The host path (UTF-8, "/" separated) for a system name, or nullopt when the name
// is on a drive other than C: (path not found). "C:" alone is ".".
std::optional<std::string> HostPathFromName(std::string_view name);
// A host name (UTF-8) as the system sees it (CP437, "?" for what CP437 lacks).
std::string NameFromHost(std::string_view host_name);
// The full path in drive form ("C:\work\file.txt"): relative names resolved
// against the current directory, "." and ".." removed, letter case unchanged, a
// trailing separator kept. The empty name gives the current directory; names on
// other drives are resolved against their root ("d:x" gives "D:\x"). Empty when
// the current directory cannot be told (it was removed).
std::string FullPathName(std::string_view name);
// The current directory in drive form ("C:\" for the root); empty when it cannot
// be told.
std::string CurrentDirectoryPath();

// The current directory is saved and restored by descriptor, never by its text.
// A move-only owner: one not yet restored when it goes out of scope is restored
// (and released) then, silently.
struct SavedDirectory {
  int descriptor = -1;  // -1 when it could not be saved

  SavedDirectory() = default;
  ~SavedDirectory();
  SavedDirectory(SavedDirectory&& other) noexcept;
  SavedDirectory& operator=(SavedDirectory&& other) noexcept;
};
SavedDirectory SaveCurrentDirectory();
void RestoreCurrentDirectory(SavedDirectory& saved);  // also releases it

}  // namespace morvane
