#pragma once
// Attributes of directory entries: the DOS bits, as the host's modes show them.
#include <cstdint>
#include <string_view>

namespace morvane {

// Attribute bits of directory entries.
enum FileAttributes : std::uint8_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrVolumeLabel = 8,
  kAttrDirectory = 16,
  kAttrArchive = 32,
  kAttrAny = 63,
};

// These go through the search status (0, 18 for a missing entry, or the DOS
// code), not the pending I/O error.
// Attributes of a named entry (0 when it cannot be read).
std::uint8_t GetFileAttributes(std::string_view name);
// Only the read-only bit has a host meaning: set, it clears every write bit of
// a file; clear, it gives the owner write access. Directories keep their bits.
void SetFileAttributes(std::string_view name, std::uint8_t attributes);

// The attribute bits of a host entry: 16 directory; 1 read-only when the
// owner's write bit is clear; 2 hidden for names beginning with "." (not "." and
// ".." themselves); 32 archive for regular files; 4 and 8 never.
std::uint8_t AttributesFromHostMode(std::uint32_t host_mode, std::string_view name);

}  // namespace morvane
