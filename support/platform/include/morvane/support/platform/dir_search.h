#pragma once
// Directory search over one directory with the Windows wildcard rules ("*" any
// run, "?" one character, "*.*" every name with or without a dot).
#include <morvane/support/platform/attributes.h>
#include <morvane/support/platform/search_status.h>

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

// The file system's wildcard match of one name (no path), as a directory search
// on Windows finds names: "*" any run (backtracking, so "*AB" finds "XAXAB"),
// "?" one character, "x.*" also "x" without a dot; letter case counts, as it
// does for the host's names. It differs on purpose from the string library's
// WildcardMatch (one pass without backtracking, case ignored), which matches
// texts, not directory entries.
bool FileSystemWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace morvane
