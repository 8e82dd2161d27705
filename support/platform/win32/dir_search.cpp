#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/packed_time.h>
#include <morvane/support/platform/path_grammar.h>

#include "host_names.h"
#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {

struct SearchState {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::uint8_t mask = 0;
  // The first entry found, held back while the volume label comes first.
  WIN32_FIND_DATAW pending_first{};
  bool has_pending_first = false;
  ~SearchState() {
    if (find != INVALID_HANDLE_VALUE) win32.FindClose(find);
  }
};

namespace {

constexpr std::uint8_t kSkippableBits =
    kAttrHidden | kAttrSystem | kAttrVolumeLabel | kAttrDirectory;

// A file time (100-nanosecond steps since 1601) as the packed local date and time.
PackedDateTime PackedFromFileTime(const FILETIME& time) {
  const std::uint64_t steps = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  const auto seconds = static_cast<std::int64_t>(steps / 10000000u) - 11644473600;
  return PackDateTime(LocalDateTimeOfHostTime(seconds));
}

// Takes the found entry when the mask lets it through.
bool TakeEntry(const WIN32_FIND_DATAW& found, std::uint8_t mask, SearchEntry& entry) {
  const std::uint8_t attributes = AttributesFromHostMode(found.dwFileAttributes, {});
  if (attributes & kSkippableBits & ~mask) return false;
  entry.name = Cp437FromWide(found.cFileName);
  entry.attributes = attributes;
  entry.size = (attributes & kAttrDirectory)
                   ? 0
                   : static_cast<std::int64_t>((std::uint64_t{found.nFileSizeHigh} << 32) |
                                               found.nFileSizeLow);
  entry.packed_time = PackedFromFileTime(found.ftLastWriteTime);
  return true;
}

// Reads on to the next entry the mask lets through; sets the search status.
void Advance(DirectorySearch& search, bool first, const WIN32_FIND_DATAW& first_found) {
  SearchState& state = *search.state;
  WIN32_FIND_DATAW found = first_found;
  bool have = first;
  for (;;) {
    if (!have && !win32.FindNextFileW(state.find, &found)) {
      const DWORD error = win32.GetLastError();
      SetSearchStatus(error == ERROR_NO_MORE_FILES ? std::uint16_t{kIoNoMoreFiles}
                                                   : DosCodeFromWin32Error(error));
      return;
    }
    have = false;
    if (TakeEntry(found, state.mask, search.entry)) {
      SetSearchStatus(kIoOk);
      return;
    }
  }
}

// The root of a drive ("C:\", "\\server\share\") as UTF-16 when the pattern's
// directory is one, else empty: only a root has a volume label.
std::wstring RootOf(std::string_view directory) {
  if (directory.size() == 3 && DriveEnd(directory, DriveRule::kSecondPlace) == 2 &&
      IsPathSeparator(directory[2]))
    return WidePathFromName(directory);
  if (directory.size() == 1 && IsPathSeparator(directory[0])) return L"\\";
  return std::wstring();
}

bool TakeVolumeLabel(std::string_view directory, SearchEntry& entry) {
  const std::wstring root = RootOf(directory);
  if (root.empty()) return false;
  wchar_t label[MAX_PATH + 1] = {};
  if (!win32.GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                   nullptr, 0) ||
      label[0] == L'\0')
    return false;
  entry.name = Cp437FromWide(label);
  entry.attributes = kAttrVolumeLabel;
  entry.size = 0;
  entry.packed_time = PackDateTime({1980, 1, 1, 0, 0, 0});
  return true;
}

}  // namespace

DirectorySearch::DirectorySearch() = default;
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&&) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&&) noexcept = default;

void FindFirst(std::string_view pattern, std::uint8_t mask, DirectorySearch& search) {
  FindClose(search);
  search.entry = SearchEntry();
  const std::size_t split = FileNameStart(pattern, DriveRule::kSecondPlace);
  const std::string_view directory = pattern.substr(0, split);
  if (split == pattern.size()) {  // "C:\" or "dir\": no entry has an empty name
    SetSearchStatus(kIoNoMoreFiles);
    return;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE find = win32.FindFirstFileW(WidePathFromName(pattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = win32.GetLastError();
    SetSearchStatus(error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES
                        ? std::uint16_t{kIoNoMoreFiles}
                        : DosCodeFromWin32Error(error, IoOperation::kDirectory));
    // A root without matching entries may still have a label.
    if ((mask & kAttrVolumeLabel) && SearchStatus() == kIoNoMoreFiles &&
        TakeVolumeLabel(directory, search.entry))
      SetSearchStatus(kIoOk);
    return;
  }
  search.state = std::make_unique<SearchState>();
  search.state->find = find;
  search.state->mask = mask;
  // The label is the root's first entry, as the DOS search gave it.
  if ((mask & kAttrVolumeLabel) && TakeVolumeLabel(directory, search.entry)) {
    search.state->pending_first = found;
    search.state->has_pending_first = true;
    SetSearchStatus(kIoOk);
    return;
  }
  Advance(search, true, found);
}

void FindNext(DirectorySearch& search) {
  if (!search.state || search.state->find == INVALID_HANDLE_VALUE) {
    SetSearchStatus(kIoNoMoreFiles);
    return;
  }
  const bool pending = search.state->has_pending_first;
  search.state->has_pending_first = false;
  Advance(search, pending, search.state->pending_first);
}

void FindClose(DirectorySearch& search) {
  search.state.reset();
}

std::uint8_t AttributesFromHostMode(std::uint32_t host_mode, std::string_view) {
  // Windows keeps the same bits: 1 read-only, 2 hidden, 4 system, 16 directory,
  // 32 archive (8, the volume label, is never an attribute of a file).
  return static_cast<std::uint8_t>(
      host_mode & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive));
}

}  // namespace morvane
