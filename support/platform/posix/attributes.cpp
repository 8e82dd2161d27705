/*
 * Translates between host permission bits and attribute bits for a named file. Reading and setting
 * both turn the name into a host path, fetch the entry's mode and leave their outcome in the
 * search status on every way out. A returned 0 can mean failure or a file without attributes, and
 * only that status tells them apart.
 */
#include <morvane/support/platform/attributes.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/search_status.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

namespace morvane {

namespace {

// The search-status code for a failed lookup of a named entry.
std::uint16_t SearchCodeFor(int host_errno, const std::string& host) {
  const std::uint16_t code = DosCodeForName(host_errno, host);
  return code == kIoFileNotFound ? std::uint16_t{kIoNoMoreFiles} : code;
}

// Trailing slashes go first, so "/a/b/" gives "b"; a lone "/" gives an empty name.
std::string_view LastComponent(std::string_view host) {
  while (host.size() > 1 && host.back() == '/') host.remove_suffix(1);
  const std::size_t slash = host.rfind('/');
  return slash == std::string_view::npos ? host : host.substr(slash + 1);
}

}  // namespace

std::uint8_t GetFileAttributes(std::string_view name) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetSearchStatus(kIoPathNotFound);
    return 0;
  }
  struct stat status {};
  // The lstat fallback lets a symbolic link with a missing target still report attributes.
  if (sys.stat(host->c_str(), &status) != 0 && sys.lstat(host->c_str(), &status) != 0) {
    SetSearchStatus(SearchCodeFor(errno, *host));
    return 0;
  }
  SetSearchStatus(kIoOk);
  return AttributesFromHostMode(status.st_mode, NameFromHost(LastComponent(*host)));
}

void SetFileAttributes(std::string_view name, std::uint8_t attributes) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetSearchStatus(kIoPathNotFound);
    return;
  }
  struct stat status {};
  if (sys.stat(host->c_str(), &status) != 0) {
    SetSearchStatus(SearchCodeFor(errno, *host));
    return;
  }
  // A directory's mode is left alone, and the call still reports success.
  if (!S_ISDIR(status.st_mode)) {
    mode_t mode = status.st_mode & 07777;
    // Setting read-only clears all three write bits, but clearing it restores only the owner's:
    // 0664 becomes 0444, then 0644.
    if (attributes & kAttrReadOnly)
      mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
      mode |= S_IWUSR;
    // An unchanged mode skips chmod, which could fail for a file owned by another user.
    if (mode != (status.st_mode & 07777) && sys.chmod(host->c_str(), mode) != 0) {
      SetSearchStatus(SearchCodeFor(errno, *host));
      return;
    }
  }
  SetSearchStatus(kIoOk);
}

std::uint8_t AttributesFromHostMode(std::uint32_t host_mode, std::string_view name) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(host_mode)) attributes |= kAttrDirectory;
  if (S_ISREG(host_mode)) attributes |= kAttrArchive;
  if ((host_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..")
    attributes |= kAttrHidden;
  return attributes;
}

}  // namespace morvane
