#include <morvane/support/platform/names.h>
#include <morvane/support/platform/replacement.h>

#include "host_names.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane {
namespace {

void CloseQuietly(int& handle) {
  if (handle != -1) win32.CloseHandle(IntToHandle(handle));
  handle = -1;
}

std::wstring Wide(const std::string& host_path) {
  return WideFromUtf8(host_path);
}

// The folder part of a host path, with its separator ("" for the current one).
std::string DirectoryOf(const std::string& host) {
  const std::size_t separator = host.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : host.substr(0, separator + 1);
}

// Opens the existing file with no sharing at all; false when it must not be
// replaced (held by another program, read-only, a folder, a link).
bool HoldOldFile(ReplacementFile& file) {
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
bool CreateTemporary(ReplacementFile& file) {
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
bool PutInPlace(ReplacementFile& file) {
  const std::wstring target = Wide(file.target);
  const std::wstring temporary = Wide(file.temporary);
  if (file.held == -1)
    return win32.MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  CloseQuietly(file.held);
  if (!win32.ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return false;
  return true;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  AbandonReplacement(*this);
}

bool BeginReplacement(std::string_view name, ReplacementFile& file) {
  AbandonReplacement(file);
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host || host->empty() || host->back() == '\\' || host->find('\0') != std::string::npos)
    return false;
  file.target = *host;
  if (!HoldOldFile(file) || !CreateTemporary(file)) {
    AbandonReplacement(file);
    return false;
  }
  return true;
}

void WriteReplacement(ReplacementFile& file, std::string_view bytes) {
  if (file.contents == -1 || file.write_error != 0) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD wanted = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    if (!win32.WriteFile(IntToHandle(file.contents), bytes.data(), wanted, &written, nullptr) ||
        written == 0) {
      file.write_error = static_cast<int>(win32.GetLastError());
      if (file.write_error == 0) file.write_error = ERROR_WRITE_FAULT;
      return;
    }
    bytes.remove_prefix(written);
  }
}

bool CommitReplacement(ReplacementFile& file) {
  bool done = file.contents != -1 && file.write_error == 0 &&
              win32.FlushFileBuffers(IntToHandle(file.contents));
  if (file.contents != -1 && !win32.CloseHandle(IntToHandle(file.contents))) done = false;
  file.contents = -1;
  if (done && PutInPlace(file)) {
    // The new file is no temporary any more: visible, as the old one was or as a new file is.
    const std::wstring target = Wide(file.target);
    const DWORD attributes = win32.GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) &&
        file.held_inode == 0)
      win32.SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
    file.temporary.clear();
  } else {
    done = false;
  }
  AbandonReplacement(file);
  return done;
}

void AbandonReplacement(ReplacementFile& file) {
  CloseQuietly(file.contents);
  if (!file.temporary.empty()) win32.DeleteFileW(Wide(file.temporary).c_str());
  CloseQuietly(file.held);
  file.target.clear();
  file.temporary.clear();
  file.held_device = 0;
  file.held_inode = 0;
  file.write_error = 0;
}

}  // namespace morvane
