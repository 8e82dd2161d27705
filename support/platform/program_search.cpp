/*
 * Looks for a file under the name as given, then in each directory of a semicolon-separated list
 * in order; an empty result means not found.
 */
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/process.h>

#include <algorithm>
#include <string>

#include "host_file.h"

namespace morvane {

std::string SearchFileAlongList(std::string_view name, std::string_view directory_list) {
  if (name.empty()) return {};
  if (HostEntryExists(name)) return std::string(name);
  while (!directory_list.empty()) {
    const std::size_t end = std::min(directory_list.find(';'), directory_list.size());
    const std::string_view directory = directory_list.substr(0, end);
    // The last directory has no semicolon behind it, so the step is capped at what is left.
    directory_list.remove_prefix(std::min(end + 1, directory_list.size()));
    if (directory.empty()) continue;
    std::string candidate(directory);
    const char last = directory.back();
    // "C:" and "C:\" take the name directly; "C:\BIN" needs a backslash first.
    if (!IsPathSeparator(last) && last != ':') candidate += '\\';
    candidate += name;
    if (HostEntryExists(candidate)) return FullPathName(candidate);
  }
  return {};
}

}  // namespace morvane
