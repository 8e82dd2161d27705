// The call sweep of common/call_sweep.h over the Win32 table: every call of an
// operation fails in turn with the errors Windows gives for its entry
// (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL,
// ERROR_GEN_FAILURE, each where the entry can give it). A failure leaves what
// the real one leaves: a failed CloseHandle, FindClose or UnmapViewOfFile still
// releases, a WriteFile that finds the disk full writes the half it reports.
// Windows has no EINTR and no fork: operations run in the process only.
//
// Handles: every handle and view the table's entries give is tracked until the
// entry that releases it; one left open at the end of a run is a leak. The
// process's handle count is compared as well where the host counts (Wine's
// count is checked once; a host that does not count is named in the output).
#include <gtest/gtest.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "common/call_sequence.h"
#include "common/temp_dir.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane::testing {
namespace {

// Every entry of the table, in its order.
#define MORVANE_WIN32_SWEEP_ENTRIES(X) \
  X(GetLastError)                      \
  X(SetLastError)                      \
  X(CreateFileW)                       \
  X(ReadFile)                          \
  X(WriteFile)                         \
  X(CloseHandle)                       \
  X(GetFileSizeEx)                     \
  X(SetFilePointerEx)                  \
  X(SetEndOfFile)                      \
  X(FlushFileBuffers)                  \
  X(GetFileType)                       \
  X(GetFileInformationByHandle)        \
  X(GetFileInformationByHandleEx)      \
  X(GetFinalPathNameByHandleW)         \
  X(GetStdHandle)                      \
  X(PeekNamedPipe)                     \
  X(SetStdHandle)                      \
  X(GetFileAttributesW)                \
  X(SetFileAttributesW)                \
  X(DeleteFileW)                       \
  X(MoveFileExW)                       \
  X(ReplaceFileW)                      \
  X(CreateDirectoryW)                  \
  X(RemoveDirectoryW)                  \
  X(SetCurrentDirectoryW)              \
  X(GetCurrentDirectoryW)              \
  X(GetFullPathNameW)                  \
  X(FindFirstFileW)                    \
  X(FindNextFileW)                     \
  X(FindClose)                         \
  X(GetDiskFreeSpaceExW)               \
  X(GetVolumeInformationW)             \
  X(CreateFileMappingW)                \
  X(MapViewOfFile)                     \
  X(UnmapViewOfFile)                   \
  X(VirtualAlloc)                      \
  X(VirtualFree)                       \
  X(GetLocalTime)                      \
  X(FileTimeToLocalFileTime)           \
  X(FileTimeToSystemTime)              \
  X(Sleep)                             \
  X(GetTickCount64)                    \
  X(GetVersion)                        \
  X(GetCommandLineW)                   \
  X(GetModuleFileNameW)                \
  X(GetEnvironmentVariableW)           \
  X(GetEnvironmentStringsW)            \
  X(FreeEnvironmentStringsW)           \
  X(SetErrorMode)                      \
  X(CreateProcessW)                    \
  X(WaitForSingleObject)               \
  X(GetExitCodeProcess)                \
  X(ExitProcess)                       \
  X(exit_process)                      \
  X(atexit)                            \
  X(AddVectoredExceptionHandler)       \
  X(RemoveVectoredExceptionHandler)    \
  X(GetProcessHeap)                    \
  X(HeapLock)                          \
  X(HeapUnlock)                        \
  X(HeapWalk)                          \
  X(GlobalMemoryStatusEx)              \
  X(GetConsoleMode)                    \
  X(SetConsoleMode)                    \
  X(GetConsoleScreenBufferInfo)        \
  X(SetConsoleCursorPosition)          \
  X(SetConsoleTextAttribute)           \
  X(WriteConsoleW)                     \
  X(ReadConsoleInputW)                 \
  X(PeekConsoleInputW)                 \
  X(GetNumberOfConsoleInputEvents)     \
  X(SetConsoleCtrlHandler)             \
  X(MessageBeep)

MORVANE_SWEEP_TABLE(Win32Calls, MORVANE_WIN32_SWEEP_ENTRIES);

// The errors Windows gives for an entry, most common first; entries not named
// here do not fail on a working system and are only recorded.
const std::map<std::string, std::vector<DWORD>>& HostErrors() {
  constexpr DWORD kDenied = ERROR_ACCESS_DENIED;
  constexpr DWORD kSharing = ERROR_SHARING_VIOLATION;
  constexpr DWORD kFull = ERROR_DISK_FULL;
  constexpr DWORD kFailure = ERROR_GEN_FAILURE;
  static const std::map<std::string, std::vector<DWORD>> errors = {
      {"CreateFileW", {kDenied, kSharing, kFull, kFailure}},
      {"ReadFile", {kFailure, kDenied}},
      {"WriteFile", {kFull, kFailure, kDenied}},
      {"CloseHandle", {kFailure}},
      {"GetFileSizeEx", {kFailure, kDenied}},
      {"SetFilePointerEx", {kFailure}},
      {"SetEndOfFile", {kFull, kFailure, kDenied}},
      {"FlushFileBuffers", {kFull, kFailure, kDenied}},
      {"GetFileType", {kFailure}},
      {"GetFileInformationByHandle", {kFailure, kDenied}},
      {"GetFileInformationByHandleEx", {kFailure, kDenied}},
      {"GetFinalPathNameByHandleW", {kFailure, kDenied}},
      {"GetFileAttributesW", {kDenied, kSharing, kFailure}},
      {"SetFileAttributesW", {kDenied, kSharing, kFailure}},
      {"DeleteFileW", {kDenied, kSharing, kFailure}},
      {"MoveFileExW", {kDenied, kSharing, kFull, kFailure}},
      {"ReplaceFileW", {kDenied, kSharing, kFull, kFailure}},
      {"CreateDirectoryW", {kDenied, kFull, kFailure}},
      {"RemoveDirectoryW", {kDenied, kSharing, kFailure}},
      {"SetCurrentDirectoryW", {kDenied, kFailure}},
      {"GetCurrentDirectoryW", {kDenied}},
      {"FindFirstFileW", {kDenied, kFailure}},
      {"FindNextFileW", {kFailure, kDenied}},
      {"FindClose", {kFailure}},
      {"GetDiskFreeSpaceExW", {kDenied, kFailure}},
      {"GetVolumeInformationW", {kDenied, kFailure}},
      {"CreateFileMappingW", {kDenied, kFailure}},
      {"MapViewOfFile", {kDenied, kFailure}},
      {"UnmapViewOfFile", {kFailure}},
      {"CreateProcessW", {kDenied, kSharing, kFailure}},
      {"WaitForSingleObject", {kDenied}},
      {"GetExitCodeProcess", {kDenied}},
  };
  return errors;
}

std::string ErrorName(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return "ERROR_ACCESS_DENIED";
    case ERROR_SHARING_VIOLATION:
      return "ERROR_SHARING_VIOLATION";
    case ERROR_DISK_FULL:
      return "ERROR_DISK_FULL (half written where it writes)";
    case ERROR_GEN_FAILURE:
      return "ERROR_GEN_FAILURE";
    default:
      return std::to_string(error);
  }
}

// One run's plan, what it saw, and what its entries gave out and took back.
struct RunState {
  bool armed = false;
  CallSequence sequence;
  DWORD error = 0;
  std::set<HANDLE> handles;  // given by the table's entries, not yet closed
  std::set<HANDLE> searches;
  std::set<const void*> views;
};

RunState run;
Win32Calls saved_table{};

bool OnCall(int entry) {
  return run.armed && run.sequence.Record(static_cast<std::uint8_t>(entry));
}

// What an entry that fails returns.
template <int Index, typename R>
R FailureValue() {
  if constexpr (Index == kEntry_CreateFileW || Index == kEntry_FindFirstFileW) {
    return INVALID_HANDLE_VALUE;
  } else if constexpr (Index == kEntry_GetFileAttributesW) {
    return INVALID_FILE_ATTRIBUTES;
  } else if constexpr (Index == kEntry_WaitForSingleObject) {
    return WAIT_FAILED;
  } else if constexpr (Index == kEntry_GetFileType) {
    return FILE_TYPE_UNKNOWN;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return R{};  // FALSE, or a length of 0
  }
}

// Keeps the books of what the entries give out and take back.
template <int Index, typename R, typename... A>
void Track(const R& result, A... arguments) {
  const auto args = std::tuple<A...>(arguments...);
  if constexpr (Index == kEntry_CreateFileW || Index == kEntry_CreateFileMappingW) {
    if (result != nullptr && result != INVALID_HANDLE_VALUE) run.handles.insert(result);
  } else if constexpr (Index == kEntry_FindFirstFileW) {
    if (result != INVALID_HANDLE_VALUE) run.searches.insert(result);
  } else if constexpr (Index == kEntry_MapViewOfFile) {
    if (result != nullptr) run.views.insert(result);
  } else if constexpr (Index == kEntry_CreateProcessW) {
    if (result) {
      const PROCESS_INFORMATION* started = std::get<9>(args);
      run.handles.insert(started->hProcess);
      run.handles.insert(started->hThread);
    }
  } else if constexpr (Index == kEntry_CloseHandle) {
    run.handles.erase(std::get<0>(args));
  } else if constexpr (Index == kEntry_FindClose) {
    run.searches.erase(std::get<0>(args));
  } else if constexpr (Index == kEntry_UnmapViewOfFile) {
    run.views.erase(std::get<0>(args));
  }
}

template <int Index, auto Entry, typename Function>
struct Interceptor;

template <int Index, auto Entry, typename R, typename... A>
struct Interceptor<Index, Entry, R (*)(A...)> {
  static R Call(A... arguments) {
    R (*original)(A...) = saved_table.*Entry;
    const bool fails = OnCall(Index);
    if constexpr (std::is_void_v<R>) {
      return original(arguments...);
    } else {
      if (!fails) {
        const R result = original(arguments...);
        if (run.armed) Track<Index>(result, arguments...);
        return result;
      }
      // Releasing entries release even when they report an error.
      if constexpr (Index == kEntry_CloseHandle || Index == kEntry_FindClose ||
                    Index == kEntry_UnmapViewOfFile) {
        Track<Index>(original(arguments...), arguments...);
      }
      if constexpr (Index == kEntry_WriteFile) {
        auto [handle, bytes, count, written, overlapped] = std::tuple<A...>(arguments...);
        DWORD done = 0;
        if (run.error == ERROR_DISK_FULL && count >= 2)
          original(handle, bytes, count / 2, &done, overlapped);
        if (written != nullptr) *written = done;
      }
      if constexpr (Index == kEntry_ReadFile) {
        auto [handle, bytes, count, read, overlapped] = std::tuple<A...>(arguments...);
        if (read != nullptr) *read = 0;
      }
      ::SetLastError(run.error);
      return FailureValue<Index, R>();
    }
  }
};

Win32Calls InterceptingTable() {
  Win32Calls table = saved_table;
#define MORVANE_WIN32_SWEEP_INTERCEPT(name)                   \
  table.name = &Interceptor<kEntry_##name, &Win32Calls::name, \
                            std::remove_reference_t<decltype(win32.name)>>::Call;
  MORVANE_WIN32_SWEEP_ENTRIES(MORVANE_WIN32_SWEEP_INTERCEPT)
#undef MORVANE_WIN32_SWEEP_INTERCEPT
  // The error entries are the harness's own way to report; they are not calls
  // that fail.
  table.GetLastError = saved_table.GetLastError;
  table.SetLastError = saved_table.SetLastError;
  return table;
}

using InterceptedTable = ScopedInterception<win32, saved_table, &InterceptingTable>;

std::string CurrentDirectory() {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, path);
  return Utf8FromWide(std::wstring(path, length));
}

// Whether the host counts a process's handles (checked once: opening a handle
// must raise the count).
bool HandlesCounted() {
  static const bool counted = [] {
    DWORD before = 0;
    DWORD after = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &before)) return false;
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool counts = ::GetProcessHandleCount(::GetCurrentProcess(), &after) && after > before;
    ::CloseHandle(event);
    if (!counts)
      std::printf(
          "[ sweep    ] this host does not count a process's handles: "
          "only the handles the table gives out are checked\n");
    return counts;
  }();
  return counted;
}

// What only the process sees and an operation must leave as it found it.
std::string ProcessState() {
  std::string text = "current directory " + CurrentDirectory() + "\nfile-open mode " +
                     std::to_string(FileOpenMode()) + "\n";
  DWORD handles = 0;
  if (HandlesCounted() && ::GetProcessHandleCount(::GetCurrentProcess(), &handles))
    text += "handles " + std::to_string(handles) + "\n";
  return text;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Observed {
  std::string result;
  std::string process_before;
  std::string process_after;
  FolderState folder_before;
  FolderState folder_after;
  CallSequence calls;
};

Observed RunOnce(const SweepCase& sweep_case, const std::string& base,
                 const std::vector<std::uint8_t>* expected, std::size_t fail_at, DWORD error) {
  Observed seen;
  const SweepFixture fixture(base);
  sweep_case.prepare(fixture.path());
  seen.folder_before = ReadFolderState(fixture.path());
  seen.process_before = ProcessState();
  const std::string start = CurrentDirectory();
  {
    InterceptedTable table;
    run = RunState{};
    run.sequence.expected = expected;
    run.sequence.fail_at = fail_at;
    run.error = error;
    run.armed = true;
    try {
      seen.result = sweep_case.operation(fixture.path());
    } catch (const std::bad_alloc&) {
      seen.result = "bad_alloc";
    } catch (const std::exception& exception) {
      seen.result = std::string("exception: ") + exception.what();
    }
    run.armed = false;
    seen.calls = run.sequence;
    IoResult();  // the next run starts without a pending code whatever this one left
  }
  seen.process_after = ProcessState();
  if (!run.handles.empty() || !run.searches.empty() || !run.views.empty())
    seen.process_after += "left open: " + std::to_string(run.handles.size()) + " handles, " +
                          std::to_string(run.searches.size()) + " searches, " +
                          std::to_string(run.views.size()) + " views\n";
  // What a run left open is closed, so that one leak is reported once.
  for (HANDLE handle : run.handles) ::CloseHandle(handle);
  for (HANDLE search : run.searches) ::FindClose(search);
  for (const void* view : run.views) ::UnmapViewOfFile(view);
  seen.folder_after = ReadFolderState(fixture.path());
  // A run that left another current directory is reported; the next one starts
  // where this one did.
  if (!::SetCurrentDirectoryW(WideFromUtf8(start).c_str()))
    ADD_FAILURE() << "cannot go back to " << start;
  return seen;
}

}  // namespace

// Files by their read-only attribute and contents, folders by name.
FolderState ReadFolderState(const std::string& folder) {
  FolderState state;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    const std::string name =
        Utf8FromWide(std::filesystem::relative(entry.path(), folder, ignored).generic_wstring());
    const DWORD attributes = ::GetFileAttributesW(entry.path().c_str());
    // One word and a space, as the POSIX form's permission bits.
    const std::string mode =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0
            ? "ro "
            : "rw ";
    if (entry.is_directory(ignored))
      state[name] = "folder " + mode;
    else if (entry.is_regular_file(ignored))
      state[name] = "file " + mode + ReadWhole(entry.path());
    else
      state[name] = "other " + mode;
  }
  return state;
}

SweepSummary SweepCalls(const SweepCase& sweep_case, SweepDepth depth) {
  SweepSummary summary;
  if (sweep_case.in_child) {
    ADD_FAILURE() << sweep_case.name << ": the Windows sweep runs operations in the process only";
    return summary;
  }
  const TempDir base;
  const Observed undisturbed = RunOnce(sweep_case, base.path(), nullptr, 0, 0);
  const std::vector<std::uint8_t> recorded = undisturbed.calls.calls;
  summary.calls = EntryNames(recorded, kEntryNames);
  std::printf("[ sweep    ] %s: %zu calls: %s\n", sweep_case.name.c_str(), recorded.size(),
              CallSummary(summary.calls).c_str());
  CheckKept(sweep_case, undisturbed, undisturbed, sweep_case.name + ": undisturbed");
  const Observed again = RunOnce(sweep_case, base.path(), &recorded, 0, 0);
  EXPECT_EQ(EntryNames(again.calls.calls, kEntryNames), summary.calls)
      << sweep_case.name << ": runs differ";
  EXPECT_EQ(again.result, undisturbed.result) << sweep_case.name << ": runs differ";
  const auto errors_at = [&](std::size_t n) {
    return ErrorsAt(sweep_case, summary.calls, n, HostErrors(), depth);
  };
  const auto run_at = [&](std::size_t n, DWORD error) {
    const std::string name = sweep_case.name + ": call " + std::to_string(n) + " (" +
                             kEntryNames[recorded[n - 1]] + ") fails with " + ErrorName(error);
    const Observed seen = RunOnce(sweep_case, base.path(), &recorded, n, error);
    CheckKept(sweep_case, undisturbed, seen, name);
    return seen.calls;
  };
  summary.runs = FailEachCall(sweep_case.name, recorded, errors_at, run_at);
  return summary;
}

}  // namespace morvane::testing
