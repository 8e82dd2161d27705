#include <morvane/strutil/strutil.h>
#include <morvane/support/file_helpers.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/disk.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/removal_lock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace morvane {
namespace {

// Kilobytes rounded up, on the full 64-bit count; a failed query (-1) gives 0
// and a count beyond the signed 32-bit range the largest one.
std::int32_t KilobytesRoundedUp(std::int64_t bytes) {
  if (bytes <= 0) return 0;
  const std::int64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(kilobytes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool DirectoryExists(ShortText& directory) {
  SavedDirectory saved = SaveCurrentDirectory();
  if (saved.descriptor < 0) {
    // Without a way back the current directory must not be changed.
    IoResult();
    return false;
  }
  if (!directory.empty()) ChangeDirectory(directory.view());
  const bool exists = IoResult() == kIoOk;
  if (exists) directory = ShortText(CurrentDirectoryPath());
  RestoreCurrentDirectory(saved);
  return exists;
}

bool OpenForReading(BinaryFile& file, const ShortText& name) {
  IoResult();
  ScopedFileOpenMode mode(kOpenReadShareRead);
  AssignFile(file, name.view());
  bool open = IoResult() == kIoOk;
  if (open) {
    ResetFile(file);
    open = IoResult() == kIoOk;
    if (!open) {
      SetFileOpenMode(kOpenReadShareAll);  // the scope still restores the one before
      ResetFile(file);
      open = IoResult() == kIoOk;
    }
  }
  IoResult();
  return open;
}

std::uint16_t DeleteFileForced(const ShortText& name) {
  BinaryFile file;
  AssignFile(file, name.view());
  const bool pending_before = IoErrorPending();
  // A file another program holds is refused (5) before its attributes change;
  // the lock taken to tell is held until the file is gone.
  RemovalLock lock;
  if (!pending_before && !LockForRemoval(file.name, lock)) return IoResult();
  // A failure here only shows in the search status; the deletion tells the rest.
  SetFileAttributes(file.name, 0);
  if (!pending_before) IoResult();
  EraseFile(file.name);
  return IoResult();
}

bool FilesEqual(const ShortText& first, const ShortText& second) {
  constexpr std::size_t kBlockSize = 8192;
  BinaryFile a;
  BinaryFile b;
  AssignFile(a, first.view());
  if (IoResult() != kIoOk) return false;
  AssignFile(b, second.view());
  if (IoResult() != kIoOk) return false;
  ResetFile(a);
  if (IoResult() != kIoOk) return false;
  ResetFile(b);
  if (IoResult() != kIoOk) return false;  // a releases itself

  std::array<char, kBlockSize> block_a;
  std::array<char, kBlockSize> block_b;
  bool equal = false;
  do {
    const std::size_t count_a = BlockRead(a, block_a.data(), kBlockSize);
    const std::size_t count_b = BlockRead(b, block_b.data(), kBlockSize);
    equal = count_a == count_b && count_a > 0 &&
            std::memcmp(block_a.data(), block_b.data(), count_a) == 0;
  } while (equal && !EndOfFile(a) && !EndOfFile(b));
  const bool result = equal && EndOfFile(a) && EndOfFile(b);
  CloseFile(a);
  CloseFile(b);
  // The last read may have failed after the data compared equal (the one that
  // would have met the end): the files were not read whole.
  return result && !IoErrorPending();
}

void MakeDirectoryPath(const ShortText& path) {
  IoResult();
  // The closing separator stands outside the short text, so that a path of 255
  // characters gets its last level too.
  const std::string levels = path.str() + '\\';
  for (std::size_t end = 1; end < levels.size(); ++end) {
    if (!IsPathSeparator(levels[end])) continue;
    MakeDirectory(std::string_view(levels).substr(0, end));
    IoResult();  // a level that exists already simply fails
  }
}

ShortText AttributeText(std::uint8_t attributes) {
  static constexpr std::string_view kLetters = "RHSVDA";
  ShortText text;
  for (std::size_t bit = 0; bit < kLetters.size(); ++bit)
    text += (attributes >> bit) & 1 ? kLetters[bit] : '-';
  return text;
}

ShortText CurrentDriveRoot() {
  return ShortText(std::string_view(CurrentDirectoryPath()).substr(0, 3));
}

std::uint16_t CurrentDriveNumber() {
  const std::string current = CurrentDirectoryPath();
  if (current.empty()) return 0;
  const int number = static_cast<unsigned char>(current.front()) - 64;
  return static_cast<std::uint16_t>(std::max(number, 0));
}

ShortText CurrentDirectoryName() {
  const ShortText current(CurrentDirectoryPath());
  if (current.size() > 3) return current;
  return ShortText(current.view().substr(0, 3)) + "Root";
}

std::int32_t DiskFreeKB() {
  return KilobytesRoundedUp(DiskFreeBytes());
}

std::int32_t DiskSizeKB() {
  return KilobytesRoundedUp(DiskTotalBytes());
}

std::uint16_t FreeMemoryKB() {
  // The memory manager's figure as a signed 32-bit count.
  const std::int64_t free_bytes =
      std::clamp<std::int64_t>(HeapFreeBytes(), std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
  const std::int64_t kilobytes = free_bytes > 0 ? free_bytes / 1024 : (free_bytes + 65536) / 1024;
  return static_cast<std::uint16_t>(kilobytes);  // 64 MB and more wrap around
}

ShortText VolumeLabel(char drive_letter) {
  std::string pattern(1, drive_letter);
  pattern += ":\\*.*";
  DirectorySearch search;
  FindFirst(pattern, kAttrVolumeLabel | kAttrArchive, search);
  while (SearchStatus() == kIoOk && (search.entry.attributes & kAttrVolumeLabel) == 0)
    FindNext(search);
  ShortText label = SearchStatus() == kIoOk ? ShortText(search.entry.name) : ShortText("No Label");
  FindClose(search);

  std::string text = label.str();
  if (std::size_t dot = text.find('.'); dot != std::string::npos) text.erase(dot, 1);
  return TrimRight(TrimLeft(ShortText(text)));
}

bool BitIsSet(std::uint16_t value, std::uint8_t bit) {
  return bit < 16 && ((value >> bit) & 1);
}

void SetBit(std::uint16_t& value, std::uint8_t bit) {
  if (bit < 16) value = static_cast<std::uint16_t>(value | (1u << bit));
}

void ClearBit(std::uint16_t& value, std::uint8_t bit) {
  if (bit < 16) value = static_cast<std::uint16_t>(value & ~(1u << bit));
}

std::int32_t MaxOf(std::int32_t a, std::int32_t b) {
  return a > b ? a : b;
}

bool VgaPresent() {
  return false;
}

bool EgaPresent() {
  return false;
}

}  // namespace morvane
