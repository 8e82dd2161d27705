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
// (more) found, or the DOS code of a failure. The mask skips entries carrying a
// hidden, system, volume-label or directory bit the mask lacks.
void FindFirst(std::string_view pattern, std::uint8_t mask, DirectorySearch& search);
void FindNext(DirectorySearch& search);
void FindClose(DirectorySearch& search);

std::uint16_t SearchStatus();
void SetSearchStatus(std::uint16_t code);

// Windows wildcard match of one name (no path) against a pattern.
bool WildcardNameMatch(std::string_view pattern, std::string_view name);

}  // namespace morvane
