#pragma once
// What the file system tells of a file's state, to see whether a file changed
// while it was read: its identity, size, and modification and change times. Two
// equal states say the file did not change as far as those times tell (a change
// within the clock tick of the file system's timestamps keeps them).
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of an open file; nullopt when the system cannot tell it.
std::optional<FileState> StateOfOpenFile(int descriptor);
// The state of a named file (a symbolic link shows its target); nullopt when it
// cannot be told (missing, another drive).
std::optional<FileState> StateOfNamedFile(std::string_view name);

}  // namespace morvane
