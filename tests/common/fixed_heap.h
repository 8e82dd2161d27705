#pragma once
// Fixes every reading the heap figures are made of, through the system table:
// the program break (sbrk), the allocator's figures (mallinfo2), the resource
// limits (getrlimit) and the /proc files (served from memory files on open).
// Header-only, so that probes can use it too.
#include <morvane/support/platform/system_calls.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace morvane::testing {

struct HeapReadings {
  std::uintptr_t start_brk = 0x10000000;      // field 47 of /proc/self/stat; 0 leaves it out
  std::uintptr_t program_break = 0x10800000;  // sbrk(0)
  std::size_t arena = 0x800000;               // mallinfo2: the main heap's size
  std::size_t free_chunks = 0;                // mallinfo2: fordblks
  std::size_t top_chunk = 0;                  // mallinfo2: keepcost
  rlim_t address_space_limit = RLIM_INFINITY;
  rlim_t data_limit = RLIM_INFINITY;
  long vm_size_kb = 100000;  // /proc/self/status
  long vm_data_kb = 50000;
  long mem_available_kb = 0;  // /proc/meminfo; negative leaves the line out
  long swap_free_kb = 0;
};

class FixedHeap {
 public:
  explicit FixedHeap(const HeapReadings& readings)
      : sbrk_(&Break), mallinfo_(&Figures), limit_(&Limit), open_(&Open) {
    readings_ = readings;
    previous_open_ = open_.previous();
  }

 private:
  static void* Break(intptr_t) { return reinterpret_cast<void*>(readings_.program_break); }
  static struct mallinfo2 Figures() {
    struct mallinfo2 figures {};
    figures.arena = readings_.arena;
    figures.fordblks = readings_.free_chunks;
    figures.keepcost = readings_.top_chunk;
    return figures;
  }
  static int Limit(int resource, struct rlimit* limit) {
    const rlim_t value = resource == RLIMIT_AS     ? readings_.address_space_limit
                         : resource == RLIMIT_DATA ? readings_.data_limit
                                                   : RLIM_INFINITY;
    limit->rlim_cur = limit->rlim_max = value;
    return 0;
  }
  static std::string Stat() {
    // The command name holds blanks and parentheses, as a real one may.
    std::string text = "4242 (a (b) c) R";
    for (int field = 4; field <= 52; ++field) {
      text += ' ';
      text += field == 47 ? std::to_string(readings_.start_brk) : std::to_string(field);
    }
    return readings_.start_brk == 0 ? std::string() : text + "\n";
  }
  static std::string Status() {
    return "Name:\tprobe\nVmPeak:\t999999 kB\nVmSize:\t" + std::to_string(readings_.vm_size_kb) +
           " kB\nVmData:\t" + std::to_string(readings_.vm_data_kb) + " kB\nThreads:\t1\n";
  }
  static std::string MemInfo() {
    std::string text = "MemTotal:       16000000 kB\n";
    if (readings_.mem_available_kb >= 0)
      text += "MemAvailable:   " + std::to_string(readings_.mem_available_kb) + " kB\n";
    text +=
        "SwapTotal:      4000000 kB\nSwapFree:       " + std::to_string(readings_.swap_free_kb) +
        " kB\n";
    return text;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    std::string text;
    if (std::strcmp(path, "/proc/self/stat") == 0)
      text = Stat();
    else if (std::strcmp(path, "/proc/self/status") == 0)
      text = Status();
    else if (std::strcmp(path, "/proc/meminfo") == 0)
      text = MemInfo();
    else
      return previous_open_(path, flags, mode);
    const int descriptor = memfd_create("fixed-proc", MFD_CLOEXEC);
    if (descriptor < 0) return -1;
    if (write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        lseek(descriptor, 0, SEEK_SET) != 0) {
      close(descriptor);
      return -1;
    }
    return descriptor;
  }

  inline static HeapReadings readings_{};
  inline static int (*previous_open_)(const char*, int, mode_t) = nullptr;
  ScopedSystemCall<&SystemCalls::sbrk> sbrk_;
  ScopedSystemCall<&SystemCalls::mallinfo2> mallinfo_;
  ScopedSystemCall<&SystemCalls::getrlimit> limit_;
  ScopedSystemCall<&SystemCalls::open> open_;
};

}  // namespace morvane::testing
