/*
 * Reads and changes file attributes through the wide Windows calls, leaving the outcome in the
 * search status and not in the pending I/O error. Changing them reads the current bits first, so
 * that those outside the settable four survive.
 */
#include <morvane/support/platform/attributes.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>

#include <string>

#include "host_names.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {

namespace {

// A missing file is reported as "no more files", the code a search gives; other codes pass
// unchanged.
std::uint16_t LastSearchCode() {
  const std::uint16_t code = LastDosCode();
  return code == kIoFileNotFound ? std::uint16_t{kIoNoMoreFiles} : code;
}

}  // namespace

std::uint8_t GetFileAttributes(std::string_view name) {
  const DWORD attributes = win32.GetFileAttributesW(WidePathFromName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetSearchStatus(LastSearchCode());
    // Zero is also the answer for a file with no attributes set, so only the search status tells
    // them apart.
    return 0;
  }
  SetSearchStatus(kIoOk);
  return AttributesFromHostMode(attributes, {});
}

void SetFileAttributes(std::string_view name, std::uint8_t attributes) {
  const std::wstring path = WidePathFromName(name);
  const DWORD current = win32.GetFileAttributesW(path.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) {
    SetSearchStatus(LastSearchCode());
    return;
  }
  // Read-only, hidden, system and archive are the host's own bits; a directory
  // stays a directory and no entry becomes one.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  // For example, current 33 (read-only, archive) with 2 (hidden) requested gives 2.
  DWORD wanted = (current & ~kSettable) | (attributes & kSettable);
  // Windows has a value of its own for "no attributes", and it is valid only alone.
  if ((wanted & ~FILE_ATTRIBUTE_DIRECTORY) == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (wanted != current && !win32.SetFileAttributesW(path.c_str(), wanted)) {
    SetSearchStatus(LastSearchCode());
    return;
  }
  SetSearchStatus(kIoOk);
}

}  // namespace morvane
