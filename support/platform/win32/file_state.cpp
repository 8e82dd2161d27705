#include <morvane/support/platform/file_state.h>

#include "host_names.h"
#include "win32_calls.h"

namespace morvane {
namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

// A file time (100-nanosecond steps since 1601) as seconds and nanoseconds since 1970.
void SplitTime(std::int64_t steps, std::int64_t& seconds, std::int64_t& nanoseconds) {
  seconds = steps / 10000000 - kSecondsFrom1601To1970;
  nanoseconds = (steps % 10000000) * 100;
}

}  // namespace

// The volume's serial number and the file's index are its identity; the change
// time is the file system's own (FileBasicInfo), which every write and every
// change of attributes moves.
std::optional<FileState> StateOfOpenFile(int descriptor) {
  const HANDLE handle = IntToHandle(descriptor);
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO basic{};
  if (!win32.GetFileInformationByHandle(handle, &information) ||
      !win32.GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
    return std::nullopt;
  FileState state;
  state.device = information.dwVolumeSerialNumber;
  state.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  state.size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                         information.nFileSizeLow);
  SplitTime(basic.LastWriteTime.QuadPart, state.modified_seconds, state.modified_nanoseconds);
  SplitTime(basic.ChangeTime.QuadPart, state.changed_seconds, state.changed_nanoseconds);
  return state;
}

std::optional<FileState> StateOfNamedFile(std::string_view name) {
  const HANDLE handle =
      win32.CreateFileW(WidePathFromName(name).c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileState> state = StateOfOpenFile(HandleToInt(handle));
  win32.CloseHandle(handle);
  return state;
}

}  // namespace morvane
