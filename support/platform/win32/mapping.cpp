#include <morvane/support/platform/mapping.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "../mapping_host.h"
#include "host_names.h"
#include "win32_calls.h"

namespace morvane {
namespace {

// The view being read under the guard. A fault is raised in the thread that
// caused it, hence one guard per thread.
struct FaultGuard {
  std::uint8_t* begin = nullptr;
  std::uint8_t* end = nullptr;
  bool faulted = false;  // the view was replaced by zeros
};
thread_local FaultGuard* active_guard = nullptr;

// An in-page error inside the guarded view (the storage behind the file failed,
// or it is a network file that went away): the view is replaced by zero-filled
// memory at the same addresses, so the read goes on without a jump, and
// ReadMappedView throws after the piece. Every other exception is left to the
// handlers after this one.
LONG CALLBACK OnInPageError(EXCEPTION_POINTERS* pointers) {
  FaultGuard* guard = active_guard;
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  if (guard == nullptr || guard->faulted || record->ExceptionCode != EXCEPTION_IN_PAGE_ERROR ||
      record->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  const auto* address = reinterpret_cast<const std::uint8_t*>(record->ExceptionInformation[1]);
  if (address < guard->begin || address >= guard->end) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<SIZE_T>(guard->end - guard->begin);
  if (!win32.UnmapViewOfFile(guard->begin)) return EXCEPTION_CONTINUE_SEARCH;
  if (win32.VirtualAlloc(guard->begin, length, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) !=
      guard->begin)
    return EXCEPTION_CONTINUE_SEARCH;
  guard->faulted = true;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool OpenMappedFile(std::string_view name, MappedFile& file) {
  file = MappedFile{};
  const std::wstring path = WidePathFromName(name);
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return false;
  // Others may read and write meanwhile; a file another program holds with
  // write access and no read sharing (mode 2) is refused.
  const HANDLE handle =
      win32.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  if (win32.GetFileType(handle) != FILE_TYPE_DISK || !win32.GetFileSizeEx(handle, &size)) {
    win32.CloseHandle(handle);
    return false;
  }
  file.descriptor = HandleToInt(handle);
  file.size = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

const std::uint8_t* MapHostView(int descriptor, std::size_t length) {
  const HANDLE mapping =
      win32.CreateFileMappingW(IntToHandle(descriptor), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return nullptr;
  void* view = win32.MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(length));
  win32.CloseHandle(mapping);  // the view keeps the mapping alive
  return static_cast<const std::uint8_t*>(view);
}

void UnmapHostView(const std::uint8_t* view, std::size_t) {
  win32.UnmapViewOfFile(view);
}

void ReadMappedView(MappedFile& file, MappedPieceReader reader, void* context) {
  if (file.view == nullptr) return;
  FaultGuard guard;
  guard.begin = const_cast<std::uint8_t*>(file.view);
  guard.end = guard.begin + static_cast<std::size_t>(file.size);
  FaultGuard* const outer = active_guard;
  void* const handler = win32.AddVectoredExceptionHandler(1, OnInPageError);
  active_guard = &guard;
  const auto remove_guard = [&] {
    active_guard = outer;
    if (handler != nullptr) win32.RemoveVectoredExceptionHandler(handler);
  };
  try {
    const std::size_t total = static_cast<std::size_t>(file.size);
    for (std::size_t offset = 0; offset < total && !guard.faulted; offset += kMappedPieceBytes) {
      const std::size_t count = std::min(kMappedPieceBytes, total - offset);
      reader(context, file.view + offset, count);
    }
  } catch (...) {  // the reader's own exception: the caller still holds the file
    remove_guard();
    if (!guard.faulted) throw;
  }
  remove_guard();
  if (!guard.faulted) return;
  // The zeros that stood in for the view go; then the file.
  win32.VirtualFree(guard.begin, 0, MEM_RELEASE);
  file.view = nullptr;
  CloseMappedFile(file);
  throw std::system_error(EIO, std::generic_category(),
                          "the mapped file's storage failed while it was read");
}

}  // namespace morvane
