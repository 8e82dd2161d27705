/*
 * Erases and renames files, and makes, removes and enters directories, by name and with DOS
 * results. Each operation does nothing while an I/O error is pending, so the first failure in a
 * series is kept and the later steps are skipped. Names go through NamedHostPath before the host
 * call, whose errno then becomes a DOS code.
 */
#include <fcntl.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

namespace morvane {
namespace {

// Linux lets unlink remove a read-only file, since only the directory's permissions count, so
// EraseFile asks here first. Directories, links and missing entries give false and are left to
// unlink.
bool IsReadOnlyEntry(const std::string& host) {
  struct stat status {};
  return sys.lstat(host.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
         !S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0;
}

// The host path of a name for a named operation, or nullopt with 3 set (a drive
// other than C:).
std::optional<std::string> NamedHostPath(std::string_view name) {
  std::optional<std::string> host = HostPathFromName(name);
  if (!host) SetIoError(kIoPathNotFound);
  return host;
}

}  // namespace

void EraseFile(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (IsReadOnlyEntry(*host)) {
    SetIoError(kIoAccessDenied);
    return;
  }
  if (sys.unlink(host->c_str()) != 0) SetIoError(DosCodeForName(errno, *host));
}

void RenameFile(std::string_view from, std::string_view to) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host_from = NamedHostPath(from);
  if (!host_from) return;
  const std::optional<std::string> host_to = NamedHostPath(to);
  if (!host_to) return;
  // The kernel checks the target and renames in one step; an existing target gives EEXIST, which
  // maps to access denied.
  if (sys.renameat2(AT_FDCWD, host_from->c_str(), AT_FDCWD, host_to->c_str(), RENAME_NOREPLACE) ==
      0)
    return;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the no-replace form: look first, then rename.
    struct stat status {};
    // lstat does not follow links, so even a dangling link counts as an existing target.
    if (sys.lstat(host_to->c_str(), &status) == 0) {
      SetIoError(kIoAccessDenied);
      return;
    }
    if (sys.rename(host_from->c_str(), host_to->c_str()) == 0) return;
  }
  SetIoError(DosCodeForName(errno, *host_from));
}

void MakeDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (sys.mkdir(host->c_str(), 0777) != 0)
    SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

void RemoveDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  struct stat target {};
  struct stat current {};
  // Comparing device and inode recognises the current directory under any spelling. If either stat
  // fails, rmdir decides and reports.
  if (sys.stat(host->c_str(), &target) == 0 && sys.stat(".", &current) == 0 &&
      target.st_dev == current.st_dev && target.st_ino == current.st_ino) {
    SetIoError(kIoCurrentDirectory);  // Linux would remove it; DOS refuses
    return;
  }
  if (sys.rmdir(host->c_str()) != 0) SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

void ChangeDirectory(std::string_view name) {
  // An empty name leaves the directory unchanged and sets no error.
  if (IoErrorPending() || name.empty()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (sys.chdir(host->c_str()) != 0) SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

}  // namespace morvane
