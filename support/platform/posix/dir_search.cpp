#include <dirent.h>
#include <fcntl.h>
#include <morvane/support/platform/attributes.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/packed_time.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace morvane {

struct SearchState {
  DIR* stream = nullptr;  // nullptr for a search of one literal name
  std::string pattern;    // CP437, the last component
  std::uint8_t mask = 0;
  bool at_root = false;  // the root lists no "." and ".."
  ~SearchState() {
    if (stream) sys.closedir(stream);
  }
};

namespace {

constexpr std::uint8_t kSkippableBits =
    kAttrHidden | kAttrSystem | kAttrVolumeLabel | kAttrDirectory;

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}
bool IsDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

// Looks at one entry of an open directory; false when it cannot be looked at or
// the mask skips it. A symbolic link shows its target, a dangling one itself.
bool LookAtEntry(int directory, const std::string& host_name, std::string_view name,
                 std::uint8_t mask, SearchEntry& entry, int& error) {
  struct stat status {};
  if (sys.fstatat(directory, host_name.c_str(), &status, 0) != 0 &&
      sys.fstatat(directory, host_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return false;
  }
  const std::uint8_t attributes = AttributesFromHostMode(status.st_mode, name);
  if (attributes & kSkippableBits & ~mask) return false;
  entry.name = std::string(name);
  entry.attributes = attributes;
  entry.size = S_ISREG(status.st_mode) ? static_cast<std::int64_t>(status.st_size) : 0;
  entry.packed_time = PackDateTime(LocalDateTimeOfHostTime(status.st_mtim.tv_sec));
  return true;
}

// Reads on to the next entry that matches; sets the search status.
void Advance(DirectorySearch& search) {
  SearchState& state = *search.state;
  const int directory = dirfd(state.stream);
  for (;;) {
    errno = 0;
    const dirent* host_entry = sys.readdir(state.stream);
    if (host_entry == nullptr) {
      SetSearchStatus(errno == 0 ? std::uint16_t{kIoNoMoreFiles} : DosCodeFromErrno(errno));
      return;
    }
    const std::string host_name = host_entry->d_name;
    if (state.at_root && IsDotEntry(host_name)) continue;
    const std::string name = NameFromHost(host_name);
    if (!FileSystemWildcardMatch(state.pattern, name)) continue;
    int error = 0;
    if (LookAtEntry(directory, host_name, name, state.mask, search.entry, error)) {
      SetSearchStatus(kIoOk);
      return;
    }
  }
}

bool IsRootDirectory(int directory) {
  struct stat here {};
  struct stat root {};
  return sys.fstat(directory, &here) == 0 && sys.stat("/", &root) == 0 &&
         here.st_dev == root.st_dev && here.st_ino == root.st_ino;
}

}  // namespace

DirectorySearch::DirectorySearch() = default;
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&&) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&&) noexcept = default;

void FindFirst(std::string_view pattern, std::uint8_t mask, DirectorySearch& search) {
  FindClose(search);
  search.entry = SearchEntry();
  // Split into the directory (kept with its separator, so "C:\" stays the root)
  // and the last component, which alone may hold wildcards.
  const std::size_t split = FileNameStart(pattern, DriveRule::kSecondPlace);
  const std::string_view directory_name = pattern.substr(0, split);
  const std::string_view name = pattern.substr(split);

  std::optional<std::string> host_directory =
      directory_name.empty() ? std::optional<std::string>(".") : HostPathFromName(directory_name);
  if (!host_directory) {
    SetSearchStatus(kIoPathNotFound);
    return;
  }
  const bool wildcard = HasWildcard(name);
  const int directory =
      OpenRetrying(host_directory->c_str(), (wildcard ? O_RDONLY : O_PATH) | O_DIRECTORY);
  if (directory < 0) {
    SetSearchStatus(DosCodeFromErrno(errno, IoOperation::kDirectory));
    return;
  }
  if (name.empty()) {  // "C:\" or "dir\": no entry has an empty name
    sys.close(directory);
    SetSearchStatus(kIoNoMoreFiles);
    return;
  }
  if (!wildcard) {
    // One name: looked up directly, however large the directory.
    int error = 0;
    const bool found =
        LookAtEntry(directory, Cp437NameToUtf8(name), name, mask, search.entry, error);
    sys.close(directory);
    if (found) {
      SetSearchStatus(kIoOk);
    } else if (error == 0 || error == ENOENT) {
      SetSearchStatus(kIoNoMoreFiles);
    } else {
      SetSearchStatus(DosCodeFromErrno(error, IoOperation::kDirectory));
    }
    return;
  }
  // The state is made before the stream exists: a failed allocation must not
  // leave the directory open.
  std::unique_ptr<SearchState> state;
  try {
    state = std::make_unique<SearchState>();
    state->pattern = std::string(name);
  } catch (...) {
    sys.close(directory);
    throw;
  }
  DIR* stream = sys.fdopendir(directory);
  if (stream == nullptr) {
    SetSearchStatus(DosCodeFromErrno(errno, IoOperation::kDirectory));
    sys.close(directory);
    return;
  }
  state->stream = stream;
  state->mask = mask;
  state->at_root = IsRootDirectory(directory);
  search.state = std::move(state);
  Advance(search);
}

void FindNext(DirectorySearch& search) {
  if (!search.state || search.state->stream == nullptr) {
    SetSearchStatus(kIoNoMoreFiles);
    return;
  }
  Advance(search);
}

void FindClose(DirectorySearch& search) {
  search.state.reset();
}

bool FileSystemWildcardMatch(std::string_view pattern, std::string_view name) {
  // "x.*" also matches "x" without a dot, as on Windows; "*.*" so matches every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      FileSystemWildcardMatch(pattern.substr(0, pattern.size() - 2), name))
    return true;
  // Greedy matching with one backtrack point: linear in practice, never exponential.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace morvane
