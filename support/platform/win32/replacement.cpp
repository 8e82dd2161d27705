#include "../replacement_host.h"
#include "host_names.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane {
namespace {

std::wstring Wide(const std::string& host_path) {
  return WideFromUtf8(host_path);
}

// The folder part of a host path, with its separator ("" for the current one).
std::string DirectoryOf(const std::string& host) {
  const std::size_t separator = host.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : host.substr(0, separator + 1);
}

}  // namespace

const char kHostPathSeparator = '\\';

// Opens the existing file with no sharing at all; false when it must not be
// replaced (held by another program, read-only, a folder, a link).
bool HoldReplacedFile(ReplacementFile& file, OldFileSettings&) {
  const DWORD attributes = win32.GetFileAttributesW(Wide(file.target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return win32.GetLastError() == ERROR_FILE_NOT_FOUND;
  constexpr DWORD kRefused =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (attributes & kRefused) return false;
  const HANDLE held = win32.CreateFileW(Wide(file.target).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (win32.GetFileType(held) != FILE_TYPE_DISK ||
      !win32.GetFileInformationByHandle(held, &information)) {
    win32.CloseHandle(held);
    return false;
  }
  file.held = HandleToInt(held);
  file.held_device = information.dwVolumeSerialNumber;
  file.held_inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return true;
}

// Creates the temporary beside the target under a hidden name of its own.
bool CreateReplacementTemporary(ReplacementFile& file) {
  static std::uint64_t counter = 0;
  const std::string directory = DirectoryOf(file.target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t tag = win32.GetTickCount64() ^ (++counter * 0x9E3779B97F4A7C15u) ^
                        reinterpret_cast<std::uintptr_t>(&file);
    std::string name = directory + ".replacement-";
    for (int digit = 0; digit < 16; ++digit, tag >>= 4) name += "0123456789abcdef"[tag & 15];
    // The record takes the name before the file exists: a failed allocation
    // after it would leave a temporary nobody removes.
    file.temporary = name;
    const HANDLE contents = win32.CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (contents != INVALID_HANDLE_VALUE) {
      file.contents = HandleToInt(contents);
      return true;
    }
    const DWORD error = win32.GetLastError();
    file.temporary.clear();
    if (error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// Puts the temporary in place. Over the old file: ReplaceFileW, which keeps the
// old file's attributes and security; the old file is let go just before (the
// system replaces only a file nobody holds). Where no file was: a move that
// never replaces, so a file that appeared meanwhile stays.
bool PutReplacementInPlace(ReplacementFile& file) {
  const std::wstring target = Wide(file.target);
  const std::wstring temporary = Wide(file.temporary);
  if (file.held == -1)
    return win32.MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  CloseReplacementQuietly(file.held);
  if (!win32.ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return false;
  return true;
}

bool PassOnOldFileSettings(const ReplacementFile&, const OldFileSettings&) {
  return true;  // ReplaceFileW keeps the old file's attributes and security
}

bool FlushReplacementToDisk(int contents) {
  return win32.FlushFileBuffers(IntToHandle(contents));
}

bool CloseReplacementContents(int contents) {
  return win32.CloseHandle(IntToHandle(contents));
}

// The new file is no temporary any more: visible, as the old one was or as a new file is.
void SettleReplacement(const ReplacementFile& file) {
  const std::wstring target = Wide(file.target);
  const DWORD attributes = win32.GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) &&
      file.held_inode == 0)
    win32.SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
}

void CloseReplacementQuietly(int& file) {
  if (file != -1) win32.CloseHandle(IntToHandle(file));
  file = -1;
}

void RemoveReplacementTemporary(const std::string& temporary) {
  win32.DeleteFileW(Wide(temporary).c_str());
}

}  // namespace morvane
