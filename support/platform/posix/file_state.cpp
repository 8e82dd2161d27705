/*
 * Takes a snapshot of a file's identity, size and times, either from an open descriptor or from a
 * name. Both ways end in StateFromHost, so their results can be compared field by field.
 */
#include <morvane/support/platform/file_state.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>

#include <string>

namespace morvane {
namespace {

FileState StateFromHost(const struct stat& status) {
  FileState state;
  state.device = static_cast<std::uint64_t>(status.st_dev);
  state.inode = static_cast<std::uint64_t>(status.st_ino);
  state.size = static_cast<std::int64_t>(status.st_size);
  state.modified_seconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
  state.modified_nanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  // The change time also moves when a program sets the modification time back, so it shows writes
  // that the other time hides.
  state.changed_seconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
  state.changed_nanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
  return state;
}

}  // namespace

std::optional<FileState> StateOfOpenFile(int descriptor) {
  struct stat status {};
  if (descriptor < 0 || sys.fstat(descriptor, &status) != 0) return std::nullopt;
  return StateFromHost(status);
}

std::optional<FileState> StateOfNamedFile(std::string_view name) {
  const std::optional<std::string> host = HostPathFromName(name);
  struct stat status {};
  // An embedded NUL would end the C string early, and stat would then describe a different file.
  if (!host || host->empty() || host->find('\0') != std::string::npos ||
      sys.stat(host->c_str(), &status) != 0)
    return std::nullopt;
  return StateFromHost(status);
}

}  // namespace morvane
