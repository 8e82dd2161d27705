#include <fcntl.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/system_calls.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace morvane {
namespace {

bool IsDriveC(char letter) {
  return letter == 'C' || letter == 'c';
}

char UpperLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The host's current directory (UTF-8), or nullopt when it cannot be told.
std::optional<std::string> HostCurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (sys.getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
    buffer.assign(buffer.size() * 2, '\0');
  }
}

// Joins components in drive form: "C:" + "\a\b", or "C:\" for none.
std::string DriveForm(char drive, const std::vector<std::string_view>& components) {
  std::string path(1, drive);
  path += ':';
  if (components.empty()) return path + '\\';
  for (std::string_view component : components) {
    path += '\\';
    path += component;
  }
  return path;
}

// Adds the components of a path to the list, resolving "." and ".." lexically
// (".." never climbs above the root).
void AddComponents(std::string_view path, std::vector<std::string_view>& components) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    std::string_view component = path.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
}

}  // namespace

std::optional<std::string> HostPathFromName(std::string_view name) {
  if (const std::size_t drive_end = DriveEnd(name, DriveRule::kSecondPlace)) {
    if (!IsDriveC(name[0])) return std::nullopt;
    name.remove_prefix(drive_end);
    if (name.empty()) return std::string(".");
  }
  std::string cp437(name);
  for (char& c : cp437) {
    if (c == '\\') c = '/';
  }
  return Cp437NameToUtf8(cp437);
}

std::string NameFromHost(std::string_view host_name) {
  return Utf8ToCp437(host_name);
}

std::string CurrentDirectoryPath() {
  const std::optional<std::string> host = HostCurrentDirectory();
  if (!host) return std::string();
  const std::string cp437 = NameFromHost(*host);
  std::vector<std::string_view> components;
  AddComponents(cp437, components);
  return DriveForm('C', components);
}

std::string FullPathName(std::string_view name) {
  char drive = 'C';
  if (const std::size_t drive_end = DriveEnd(name, DriveRule::kSecondPlace)) {
    drive = UpperLetter(name[0]);
    name.remove_prefix(drive_end);
  }
  std::vector<std::string_view> components;
  std::string current;  // keeps the current directory's text alive for the views
  if (name.empty() || !IsPathSeparator(name.front())) {
    if (drive == 'C') {
      // Other drives have no current directory of their own here: their root.
      current = CurrentDirectoryPath();
      if (current.empty()) return current;
      AddComponents(std::string_view(current).substr(2), components);
    }
  }
  AddComponents(name, components);
  std::string path = DriveForm(drive, components);
  if (!components.empty() && !name.empty() && IsPathSeparator(name.back())) path += '\\';
  return path;
}

SavedDirectory::~SavedDirectory() {
  if (descriptor < 0) return;
  const int saved_errno = errno;
  [[maybe_unused]] const int ignored = sys.fchdir(descriptor);
  errno = saved_errno;
  ReleaseDescriptor(descriptor);
}

SavedDirectory SaveCurrentDirectory() {
  SavedDirectory saved;
  saved.descriptor = OpenRetrying(".", O_RDONLY | O_DIRECTORY);
  // A directory that may be entered but not listed can still be held by path.
  if (saved.descriptor < 0) saved.descriptor = OpenRetrying(".", O_PATH | O_DIRECTORY);
  return saved;
}

void RestoreCurrentDirectory(SavedDirectory& saved) {
  SavedDirectory restored(std::move(saved));  // its end restores and releases
}

}  // namespace morvane
