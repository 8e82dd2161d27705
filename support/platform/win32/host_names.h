#pragma once
// System names (CP437, DOS form) as the UTF-16 paths the Win32 calls take.
#include <string>
#include <string_view>

namespace morvane {

// The name as it stands, in UTF-16, "/" turned into "\" (drive letters, UNC
// names and relative names are the host's own).
std::wstring WidePathFromName(std::string_view name);

}  // namespace morvane
