/*
 * Reports where the heap starts and ends, how much of it is free and how far it can still grow.
 * The figures come from malloc's own statistics, the program break, the resource limits and /proc
 * text read into stack buffers. HeapGrowthBytes takes the tightest of the limits and the machine's
 * memory, and the two totals add malloc's free space to it. Sums stop at kUnlimited instead of
 * wrapping.
 */
#include <fcntl.h>
#include <malloc.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>

namespace morvane {
namespace {

constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

std::int64_t Clamped(std::size_t bytes) {
  return bytes > static_cast<std::size_t>(kUnlimited) ? kUnlimited
                                                      : static_cast<std::int64_t>(bytes);
}

// b must not be negative, or kUnlimited - b would itself overflow; the callers pass only clamped
// or non-negative figures.
std::int64_t SaturatedSum(std::int64_t a, std::int64_t b) {
  return a > kUnlimited - b ? kUnlimited : a + b;
}

// Reads a small /proc file into buffer (no heap use: the figures are wanted
// when memory runs short). Returns the text read, empty on failure.
std::string_view ReadProcFile(const char* path, char* buffer, std::size_t size) {
  const int fd = sys.open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {};
  std::size_t length = 0;
  while (length < size) {
    const ssize_t n = sys.read(fd, buffer + length, size - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  sys.close(fd);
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
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':')
      continue;
    std::int64_t value = 0;
    bool digits = false;
    for (char c : line.substr(name.size() + 1)) {
      if (c >= '0' && c <= '9') {
        // Further digits are dropped once value reaches this bound, which keeps the multiplication
        // by 1024 below from overflowing.
        if (value < (kUnlimited / 1024 - 9) / 10) value = value * 10 + (c - '0');
        digits = true;
      } else if (digits) {
        break;
      }
    }
    return digits ? value * 1024 : -1;
  }
  return -1;
}

// Room left under a resource limit, given what is in use; kUnlimited without one.
std::int64_t RoomUnder(int resource, std::int64_t in_use) {
  rlimit limit{};
  // A negative in_use means KilobyteField found no figure, so the limit cannot be applied and
  // counts as absent.
  if (sys.getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || in_use < 0)
    return kUnlimited;
  const std::int64_t cap = limit.rlim_cur > static_cast<rlim_t>(kUnlimited)
                               ? kUnlimited
                               : static_cast<std::int64_t>(limit.rlim_cur);
  // Use can exceed a limit that was lowered later: a cap of 1000 with 1200 in use leaves 0, not
  // -200.
  return cap > in_use ? cap - in_use : 0;
}

std::uintptr_t CurrentBreak() {
  return reinterpret_cast<std::uintptr_t>(sys.sbrk(0));
}

}  // namespace

std::int64_t HeapFreeBytes() {
  return Clamped(sys.mallinfo2().fordblks);
}

std::uintptr_t HeapOrigin() {
  std::uintptr_t origin = 0;
  // Field 47 of /proc/self/stat, counted after the command name in parentheses
  // (which may itself hold blanks and parentheses).
  char buffer[2048];
  const std::string_view stat = ReadProcFile("/proc/self/stat", buffer, sizeof buffer);
  const std::size_t name_end = stat.rfind(')');
  if (name_end != std::string_view::npos) {
    // The name is field 2, so the first word after it becomes field 3. In "42 (a) b) S 1" the last
    // parenthesis ends the name, S is field 3 and 1 is field 4.
    int field = 2;
    std::uintptr_t value = 0;
    bool in_number = false;
    for (std::size_t i = name_end + 1; i < stat.size(); ++i) {
      const char c = stat[i];
      if (c == ' ') {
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
  // Without a usable field, the origin is the break less what malloc holds outside mmap: a break
  // of 0x90000 and an arena of 0x21000 give 0x6f000.
  if (origin == 0) return CurrentBreak() - sys.mallinfo2().arena;
  return origin;
}

std::uintptr_t HeapPointer() {
  return CurrentBreak() - sys.mallinfo2().keepcost;
}

std::int64_t HeapGrowthBytes() {
  char buffer[8192];
  const std::string_view status = ReadProcFile("/proc/self/status", buffer, sizeof buffer);
  std::int64_t room = std::min(RoomUnder(RLIMIT_AS, KilobyteField(status, "VmSize")),
                               RoomUnder(RLIMIT_DATA, KilobyteField(status, "VmData")));
  // This overwrites the text behind status, so both of its fields must be taken before this read.
  const std::string_view memory = ReadProcFile("/proc/meminfo", buffer, sizeof buffer);
  const std::int64_t available = KilobyteField(memory, "MemAvailable");
  const std::int64_t swap = KilobyteField(memory, "SwapFree");
  // Missing swap counts as 0, while a missing MemAvailable leaves the resource limits as the only
  // bound.
  if (available >= 0) room = std::min(room, SaturatedSum(available, swap > 0 ? swap : 0));
  return room;
}

std::int64_t HeapTotalFreeBytes() {
  return SaturatedSum(HeapFreeBytes(), HeapGrowthBytes());
}

std::int64_t HeapLargestFreeBlock() {
  // Free space at the top of the heap adjoins new growth, so the two can form one block.
  return SaturatedSum(Clamped(sys.mallinfo2().keepcost), HeapGrowthBytes());
}

}  // namespace morvane
