#pragma once
// Reading a whole file through one read-only memory mapping: open (others may
// read and write the file meanwhile), size, map, read under a fault guard, unmap,
// close. None of these touches the pending I/O error: failures come back as
// false, and only a fault while the view is read becomes an exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// A move-only owner: one still open or mapped when it goes out of scope is
// unmapped and closed then.
struct MappedFile {
  int descriptor = -1;
  std::uint64_t size = 0;              // bytes, known once open
  const std::uint8_t* view = nullptr;  // the whole file, once mapped

  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
};

// Opens an existing regular file by its system name for reading, sharing reading
// and writing with other processes. It takes a shared lock, like the read modes of
// the file-open mode, so a file another program holds exclusively (mode 2) is
// refused. False on any failure, with the file left closed.
bool OpenMappedFile(std::string_view name, MappedFile& file);
// Maps the whole open file read-only and advises the kernel that it will be read
// once from start to end. False for an empty file or when the file cannot be mapped
// (for instance when it does not fit into the free address space).
bool MapWholeFile(MappedFile& file);
void UnmapWholeFile(MappedFile& file);
// Unmaps first when the view is still mapped; then releases the lock and the file.
void CloseMappedFile(MappedFile& file);

// Pieces handed to a reader are at most this long (so they fit 32-bit lengths),
// each paged in as a whole before it is read, which spares a page fault per page.
inline constexpr std::size_t kMappedPieceBytes = std::size_t{8} << 20;
using MappedPieceReader = void (*)(void* context, const std::uint8_t* bytes, std::size_t count);

// Hands the view to reader piece by piece, in order. When reading the view faults
// (the file shrank under the mapping, or the storage behind it failed), the file
// is released (unmapped and closed) and std::system_error (EIO) is thrown. The
// fault leaves reader by a jump, so reader must hold no objects with destructors.
// An exception of reader's own passes on with the file still open and mapped. The
// guard is a SIGBUS handler present only during the call; the previous handler is
// restored before the call returns or throws. One thread at a time.
void ReadMappedView(MappedFile& file, MappedPieceReader reader, void* context);

}  // namespace morvane
