#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>

#include <string>
#include <utility>

#include "host_names.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane {
namespace {

char UpperLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') ? static_cast<char>(c - L'a' + 'A') : static_cast<char>(c);
}

// Calls a "fill this buffer" query until the buffer was large enough; empty on failure.
template <typename Query>
std::wstring QueryWide(Query query) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = query(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(length + 1, L'\0');
  }
}

// Drive letters in upper case, as the system shows them.
std::string DriveForm(std::wstring_view wide) {
  std::string cp437 = Cp437FromWide(wide);
  if (DriveEnd(cp437, DriveRule::kSecondPlace) != 0)
    cp437[0] = UpperLetter(static_cast<unsigned char>(cp437[0]));
  return cp437;
}

// "\\?\C:\x" as "C:\x" and "\\?\UNC\server\x" as "\\server\x", the forms a
// current directory is given in.
std::wstring WithoutVerbatimPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() >= 6 && path[5] == L':') return path.substr(4);
  return path;
}

}  // namespace

std::wstring WidePathFromName(std::string_view name) {
  std::wstring wide = WideFromCp437(name);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // Past MAX_PATH the system takes only the full path in its verbatim form
  // ("\\?\C:\..."), which it then uses as it stands.
  constexpr std::size_t kShortestLongPath = 248;  // CreateDirectoryW's limit
  const bool absolute =
      (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') || wide.rfind(L"\\\\", 0) == 0;
  if (absolute && wide.size() < kShortestLongPath) return wide;
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const std::wstring full = QueryWide([&wide](wchar_t* buffer, DWORD size) {
    return win32.GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
  });
  if (full.size() < kShortestLongPath) return wide;  // short enough as it stands
  if (full.size() >= 3 && full[1] == L':') return L"\\\\?\\" + full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return wide;
}

std::optional<std::string> HostPathFromName(std::string_view name) {
  return Utf8FromWide(WidePathFromName(name));
}

std::string NameFromHost(std::string_view host_name) {
  return Utf8ToCp437(host_name);
}

std::string CurrentDirectoryPath() {
  const std::wstring current = QueryWide(
      [](wchar_t* buffer, DWORD size) { return win32.GetCurrentDirectoryW(size, buffer); });
  return current.empty() ? std::string() : DriveForm(current);
}

std::string FullPathName(std::string_view name) {
  // The empty name is the current directory; Windows itself resolves "." and
  // "..", other drives' own current directories and a trailing separator.
  std::wstring wide = name.empty() ? std::wstring(L".") : WidePathFromName(name);
  const std::wstring full = QueryWide([&wide](wchar_t* buffer, DWORD size) {
    return win32.GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
  });
  return full.empty() ? std::string() : DriveForm(full);
}

SavedDirectory::~SavedDirectory() {
  RestoreCurrentDirectory(*this);
}

SavedDirectory SaveCurrentDirectory() {
  // Held open without delete sharing, so the directory can be neither removed
  // nor renamed until it is restored.
  SavedDirectory saved;
  const HANDLE directory =
      win32.CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory != INVALID_HANDLE_VALUE) saved.descriptor = HandleToInt(directory);
  return saved;
}

void RestoreCurrentDirectory(SavedDirectory& saved) {
  if (saved.descriptor == -1) return;
  const HANDLE directory = IntToHandle(saved.descriptor);
  const std::wstring path = QueryWide([directory](wchar_t* buffer, DWORD size) {
    return win32.GetFinalPathNameByHandleW(directory, buffer, size, FILE_NAME_NORMALIZED);
  });
  if (!path.empty()) win32.SetCurrentDirectoryW(WithoutVerbatimPrefix(path).c_str());
  win32.CloseHandle(directory);
  saved.descriptor = -1;
}

}  // namespace morvane
