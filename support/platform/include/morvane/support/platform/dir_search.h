#pragma once
// Directory search over one directory with the Windows wildcard rules ("*" any
// run, "?" one character, "*.*" every name with or without a dot).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvane {

struct SearchEntry {
  std::string name;  // CP437, the entry's own name (no directory)
  std::uint8_t attributes = 0;
  std::int64_t size = 0;
  std::uint32_t packed_time = 0;  // PackedDateTime
};

struct SearchState;  // the host directory stream and the pattern
struct DirectorySearch {
  SearchEntry entry;
  std::unique_ptr<SearchState> state;
  DirectorySearch();
  ~DirectorySearch();
  DirectorySearch(DirectorySearch&&) noexcept;
  DirectorySearch& operator=(DirectorySearch&&) noexcept;
};

// Each sets the search status: 0 found (search.entry holds it), 18 nothing
// (more) found, or the DOS code of a failure (3 for a missing directory or a
// drive other than C:). The mask skips entries carrying a hidden, system,
// volume-label or directory bit the mask lacks. The pattern's last component
// may hold wildcards; a pattern ending in a separator finds nothing. The
// pending I/O error is neither read nor changed. Entries of symbolic links are
// those of their targets; "." and ".." are not listed at the root.
void FindFirst(std::string_view pattern, std::uint8_t mask, DirectorySearch& search);
void FindNext(DirectorySearch& search);
void FindClose(DirectorySearch& search);

std::uint16_t SearchStatus();
void SetSearchStatus(std::uint16_t code);

// The file system's wildcard match of one name (no path), as a directory search
// on Windows finds names: "*" any run (backtracking, so "*AB" finds "XAXAB"),
// "?" one character, "x.*" also "x" without a dot; letter case counts, as it
// does for the host's names. It differs on purpose from the string library's
// WildcardMatch (one pass without backtracking, case ignored), which matches
// texts, not directory entries.
bool FileSystemWildcardMatch(std::string_view pattern, std::string_view name);

// The attribute bits of a host entry: 16 directory; 1 read-only when the
// owner's write bit is clear; 2 hidden for names beginning with "." (not "." and
// ".." themselves); 32 archive for regular files; 4 and 8 never.
std::uint8_t AttributesFromHostMode(std::uint32_t host_mode, std::string_view name);

}  // namespace morvane
