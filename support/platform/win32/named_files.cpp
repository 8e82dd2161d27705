/*
 * Deletes, renames, creates, removes and enters files and directories by name. Each operation does
 * nothing while an I/O error is pending, so the first failure is not overwritten by later calls.
 * Otherwise it hands the wide form of the name to Win32 and records a failure through SetIoError,
 * the only sign the caller gets.
 */
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>

#include <algorithm>
#include <string>

#include "host_names.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

// Windows' names ignore the case of letters.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Folds only a to z ('a' 97 becomes 'A' 65); accented letters must match exactly.
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

void EraseFile(std::string_view name) {
  if (IoErrorPending()) return;
  // Windows itself refuses a read-only file (5).
  if (!win32.DeleteFileW(WidePathFromName(name).c_str())) SetIoError(LastDosCode());
}

void RenameFile(std::string_view from, std::string_view to) {
  if (IoErrorPending()) return;
  // Without MOVEFILE_REPLACE_EXISTING an existing entry is never replaced, and
  // without MOVEFILE_COPY_ALLOWED another drive is refused (17).
  if (!win32.MoveFileExW(WidePathFromName(from).c_str(), WidePathFromName(to).c_str(), 0))
    SetIoError(LastDosCode());
}

void MakeDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  if (!win32.CreateDirectoryW(WidePathFromName(name).c_str(), nullptr))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

void RemoveDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  // Made absolute first, so that "." or an empty name is also recognised as the current directory.
  const std::string full = FullPathName(name);
  const std::string current = CurrentDirectoryPath();
  // Both paths are empty when their queries fail; without the empty test they would count as
  // equal.
  if (!full.empty() && SameIgnoringCase(full, current)) {
    SetIoError(kIoCurrentDirectory);
    return;
  }
  if (!win32.RemoveDirectoryW(WidePathFromName(name).c_str()))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

void ChangeDirectory(std::string_view name) {
  // An empty name changes nothing and sets no error.
  if (IoErrorPending() || name.empty()) return;
  if (!win32.SetCurrentDirectoryW(WidePathFromName(name).c_str()))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

}  // namespace morvane
