/*
 * Reports heap figures from the allocator's own statistics, the program break and /proc. Each
 * public figure except growth asks the replaceable seam first and falls back to its host function.
 * The host totals are built from the public HeapFreeBytes and HeapGrowthBytes, so a replaced free
 * figure also shows in the total. Sizes are signed and stop at the largest int64 value, which also
 * stands for "no limit".
 */
#include <fcntl.h>
#include <malloc.h>
#include <morvane/support/platform/heap.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>

namespace morvane {
namespace {

HeapSeam heap_seam;

constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

std::int64_t Clamped(std::size_t bytes) {
  return bytes > static_cast<std::size_t>(kUnlimited) ? kUnlimited
                                                      : static_cast<std::int64_t>(bytes);
}

// Compares before adding, as signed overflow is undefined; neither argument may be negative.
std::int64_t SaturatedSum(std::int64_t a, std::int64_t b) {
  return a > kUnlimited - b ? kUnlimited : a + b;
}

// Reads a small /proc file into buffer (no heap use: the figures are wanted
// when memory runs short). Returns the text read, empty on failure.
std::string_view ReadProcFile(const char* path, char* buffer, std::size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t length = 0;
  // Goes on after short reads until the end of the file or a full buffer; longer text is cut at
  // size.
  while (length < size) {
    const ssize_t n = read(fd, buffer + length, size - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  close(fd);
  return std::string_view(buffer, length);
}

// The number after "Name:" in a /proc text of "Name: value kB" lines, in bytes;
// -1 when the line is missing.
std::int64_t KilobyteField(std::string_view text, std::string_view name) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The length test comes first so that the colon can be indexed, and the colon keeps a name
    // from matching a longer one that starts with it.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':')
      continue;
    std::int64_t value = 0;
    bool digits = false;
    for (char c : line.substr(name.size() + 1)) {
      if (c >= '0' && c <= '9') {
        // Digits that would overflow the later multiplication by 1024 are left out, so a huge
        // number stops growing instead of wrapping.
        if (value < (kUnlimited / 1024 - 9) / 10) value = value * 10 + (c - '0');
        digits = true;
      } else if (digits) {
        break;
      }
    }
    // A line of "VmData: 1024 kB" gives 1048576.
    return digits ? value * 1024 : -1;
  }
  return -1;
}

// Room left under a resource limit, given what is in use; kUnlimited without one.
std::int64_t RoomUnder(int resource, std::int64_t in_use) {
  rlimit limit{};
  // An unknown use (-1 from a missing line) counts as no limit rather than as no room.
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || in_use < 0)
    return kUnlimited;
  const std::int64_t cap = limit.rlim_cur > static_cast<rlim_t>(kUnlimited)
                               ? kUnlimited
                               : static_cast<std::int64_t>(limit.rlim_cur);
  // With a limit of 100 MiB and 30 MiB in use, 70 MiB are left; use above the limit gives 0, not a
  // negative room.
  return cap > in_use ? cap - in_use : 0;
}

std::int64_t HostHeapFreeBytes() {
  return Clamped(mallinfo2().fordblks);
}

std::uintptr_t CurrentBreak() {
  return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

std::uintptr_t HostHeapOrigin() {
  // Kept after the first successful read; the fallback below is not kept, so a later call tries
  // /proc again.
  static std::uintptr_t origin = 0;
  if (origin != 0) return origin;
  // Field 47 of /proc/self/stat, counted after the command name in parentheses
  // (which may itself hold blanks and parentheses).
  char buffer[2048];
  const std::string_view stat = ReadProcFile("/proc/self/stat", buffer, sizeof buffer);
  // The last parenthesis is the end of the name, even when the name contains some itself.
  const std::size_t name_end = stat.rfind(')');
  if (name_end != std::string_view::npos) {
    // The name is field 2, so the first value after it becomes field 3.
    int field = 2;
    std::uintptr_t value = 0;
    bool in_number = false;
    for (std::size_t i = name_end + 1; i < stat.size(); ++i) {
      const char c = stat[i];
      if (c == ' ') {
        // Stops at the blank after field 47, before the next field would reset the value.
        if (in_number && field == 47) break;
        in_number = false;
        continue;
      }
      if (!in_number) {
        in_number = true;
        ++field;
        value = 0;
      }
      if (field == 47 && c >= '0' && c <= '9') value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (field >= 47) origin = value;
  }
  // Without /proc the start is estimated as the break less the bytes the main arena holds.
  if (origin == 0) return CurrentBreak() - mallinfo2().arena;
  return origin;
}

// The free space at the top of the heap is taken off the break, leaving the address where the part
// in use ends.
std::uintptr_t HostHeapPointer() {
  return CurrentBreak() - mallinfo2().keepcost;
}

std::int64_t HostGrowthBytes() {
  char buffer[8192];
  const std::string_view status = ReadProcFile("/proc/self/status", buffer, sizeof buffer);
  // Both fields must be read before the next ReadProcFile, which overwrites the buffer that status
  // points into.
  std::int64_t room = std::min(RoomUnder(RLIMIT_AS, KilobyteField(status, "VmSize")),
                               RoomUnder(RLIMIT_DATA, KilobyteField(status, "VmData")));
  const std::string_view memory = ReadProcFile("/proc/meminfo", buffer, sizeof buffer);
  const std::int64_t available = KilobyteField(memory, "MemAvailable");
  const std::int64_t swap = KilobyteField(memory, "SwapFree");
  // The tightest bound wins; when MemAvailable is missing, only the resource limits count, and a
  // missing swap figure counts as 0.
  if (available >= 0) room = std::min(room, SaturatedSum(available, swap > 0 ? swap : 0));
  return room;
}

std::int64_t HostTotalFreeBytes() {
  return SaturatedSum(HeapFreeBytes(), HeapGrowthBytes());
}

std::int64_t HostLargestFreeBlock() {
  // Only the free space at the top can join with new growth into one block, so free chunks further
  // down are not counted.
  return SaturatedSum(Clamped(mallinfo2().keepcost), HeapGrowthBytes());
}

}  // namespace

std::int64_t HeapFreeBytes() {
  return heap_seam.free_bytes ? heap_seam.free_bytes() : HostHeapFreeBytes();
}

std::uintptr_t HeapOrigin() {
  return heap_seam.origin ? heap_seam.origin() : HostHeapOrigin();
}

std::uintptr_t HeapPointer() {
  return heap_seam.pointer ? heap_seam.pointer() : HostHeapPointer();
}

std::int64_t HeapGrowthBytes() {
  return HostGrowthBytes();
}

std::int64_t HeapTotalFreeBytes() {
  return heap_seam.total_free_bytes ? heap_seam.total_free_bytes() : HostTotalFreeBytes();
}

std::int64_t HeapLargestFreeBlock() {
  return heap_seam.largest_free_block ? heap_seam.largest_free_block() : HostLargestFreeBlock();
}

// Returns the old seam so that a caller can put it back afterwards.
HeapSeam SetHeapSeam(const HeapSeam& seam) {
  HeapSeam previous = heap_seam;
  heap_seam = seam;
  return previous;
}

}  // namespace morvane
