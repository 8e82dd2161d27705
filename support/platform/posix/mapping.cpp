#include <fcntl.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "../mapping_host.h"
#include "locked_open.h"

namespace morvane {
namespace {

// The view being read under the guard, and where to jump when reading it faults.
// A fault is delivered to the thread that caused it, hence one guard per thread.
struct FaultGuard {
  sigjmp_buf jump;
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
  struct sigaction previous {};
};
thread_local FaultGuard* active_guard = nullptr;

void OnBusError(int, siginfo_t* info, void*) {
  FaultGuard* guard = active_guard;
  const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
  if (guard != nullptr && address >= guard->begin && address < guard->end) {
    siglongjmp(guard->jump, 1);
  }
  // Not a fault of the guarded view: put the previous disposition back and
  // return, so the faulting access runs again and meets it as it would have.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sys.sigaction(SIGBUS, guard != nullptr ? &guard->previous : &fallback, nullptr);
}

void PageIn(const std::uint8_t* bytes, std::size_t count) {
  // Whole pages only; the first one of a piece may begin before it.
  const auto page = static_cast<std::uintptr_t>(sys.sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
  const auto length = reinterpret_cast<std::uintptr_t>(bytes) + count - first;
  void* start = reinterpret_cast<void*>(first);
#ifdef MADV_POPULATE_READ
  // Maps the cached pages into the page table in one call; failures (an older
  // kernel, a hole past a shrunken end) are left for the read itself to meet.
  if (sys.madvise(start, length, MADV_POPULATE_READ) == 0) return;
#endif
  sys.madvise(start, length, MADV_WILLNEED);
}

}  // namespace

bool OpenMappedFile(std::string_view name, MappedFile& file) {
  file = MappedFile{};
  const std::optional<std::string> path = HostPathFromName(name);
  if (!path || path->empty() || path->find('\0') != std::string::npos) return false;
  // Not blocking: a FIFO must not wait for a writer (it is refused anyway).
  const LockedOpen opened =
      OpenAndLock(path->c_str(), O_RDONLY | O_NONBLOCK, false, WantedFiles::kRegularOnly);
  if (opened.step != LockedOpenStep::kDone) return false;
  file.descriptor = opened.descriptor;
  file.size = static_cast<std::uint64_t>(opened.status.st_size);
  return true;
}

const std::uint8_t* MapHostView(int descriptor, std::size_t length) {
  void* view = sys.mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
  if (view == MAP_FAILED) return nullptr;
  sys.madvise(view, length, MADV_SEQUENTIAL);
  return static_cast<const std::uint8_t*>(view);
}

void UnmapHostView(const std::uint8_t* view, std::size_t length) {
  sys.munmap(const_cast<std::uint8_t*>(view), length);
}

void ReadMappedView(MappedFile& file, MappedPieceReader reader, void* context) {
  if (file.view == nullptr) return;
  FaultGuard guard;
  guard.begin = file.view;
  guard.end = file.view + static_cast<std::size_t>(file.size);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  FaultGuard* const outer = active_guard;
  sys.sigaction(SIGBUS, &action, &guard.previous);
  active_guard = &guard;

  // The mask is saved so that leaving the handler by the jump unblocks SIGBUS.
  const auto remove_guard = [&guard, outer] {
    active_guard = outer;
    sys.sigaction(SIGBUS, &guard.previous, nullptr);
  };
  if (sigsetjmp(guard.jump, 1) == 0) {
    try {
      const std::size_t total = static_cast<std::size_t>(file.size);
      for (std::size_t offset = 0; offset < total; offset += kMappedPieceBytes) {
        const std::size_t count = std::min(kMappedPieceBytes, total - offset);
        PageIn(file.view + offset, count);
        reader(context, file.view + offset, count);
      }
    } catch (...) {  // the reader's own exception: the caller still holds the file
      remove_guard();
      throw;
    }
    remove_guard();
    return;
  }
  remove_guard();
  CloseMappedFile(file);
  throw std::system_error(EIO, std::generic_category(),
                          "the mapped file shrank or its storage failed while it was read");
}

}  // namespace morvane
