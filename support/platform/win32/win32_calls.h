#pragma once
// The one table of Win32 calls. Every call the Windows build makes to the system
// goes through an entry of `win32`, as the POSIX build's go through `sys`.
//
// The table is constant-initialised plain function pointers, so it may be used
// from the vectored exception handler, from the console's control handler and
// during exit. Entries are replaced only by tests, on one thread, through
// ScopedWin32Call, which puts the previous entry back when it goes out of scope.
// Each default is the system function of the same name.
//
// This is the platform layer's own vocabulary on Windows; no public header of
// another library includes it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The system's names that would otherwise rename the platform's own operations.
#undef GetFileAttributes
#undef SetFileAttributes
#undef RemoveDirectory

#include <morvane/support/platform/scoped_call.h>

#include <cstdint>

namespace morvane {

#define MORVANE_WIN32_ENTRY(name) decltype(&::name) name
struct Win32Calls {
  // Errors.
  MORVANE_WIN32_ENTRY(GetLastError);
  MORVANE_WIN32_ENTRY(SetLastError);
  // Files and handles.
  MORVANE_WIN32_ENTRY(CreateFileW);
  MORVANE_WIN32_ENTRY(ReadFile);
  MORVANE_WIN32_ENTRY(WriteFile);
  MORVANE_WIN32_ENTRY(CloseHandle);
  MORVANE_WIN32_ENTRY(GetFileSizeEx);
  MORVANE_WIN32_ENTRY(SetFilePointerEx);
  MORVANE_WIN32_ENTRY(SetEndOfFile);
  MORVANE_WIN32_ENTRY(FlushFileBuffers);
  MORVANE_WIN32_ENTRY(GetFileType);
  MORVANE_WIN32_ENTRY(GetFileInformationByHandle);
  MORVANE_WIN32_ENTRY(GetFileInformationByHandleEx);
  MORVANE_WIN32_ENTRY(GetFinalPathNameByHandleW);
  MORVANE_WIN32_ENTRY(GetStdHandle);
  MORVANE_WIN32_ENTRY(PeekNamedPipe);
  MORVANE_WIN32_ENTRY(SetStdHandle);
  // Named entries and directories.
  MORVANE_WIN32_ENTRY(GetFileAttributesW);
  MORVANE_WIN32_ENTRY(SetFileAttributesW);
  MORVANE_WIN32_ENTRY(DeleteFileW);
  MORVANE_WIN32_ENTRY(MoveFileExW);
  MORVANE_WIN32_ENTRY(ReplaceFileW);
  MORVANE_WIN32_ENTRY(CreateDirectoryW);
  MORVANE_WIN32_ENTRY(RemoveDirectoryW);
  MORVANE_WIN32_ENTRY(SetCurrentDirectoryW);
  MORVANE_WIN32_ENTRY(GetCurrentDirectoryW);
  MORVANE_WIN32_ENTRY(GetFullPathNameW);
  MORVANE_WIN32_ENTRY(FindFirstFileW);
  MORVANE_WIN32_ENTRY(FindNextFileW);
  MORVANE_WIN32_ENTRY(FindClose);
  // Disks.
  MORVANE_WIN32_ENTRY(GetDiskFreeSpaceExW);
  MORVANE_WIN32_ENTRY(GetVolumeInformationW);
  // Mappings.
  MORVANE_WIN32_ENTRY(CreateFileMappingW);
  MORVANE_WIN32_ENTRY(MapViewOfFile);
  MORVANE_WIN32_ENTRY(UnmapViewOfFile);
  MORVANE_WIN32_ENTRY(VirtualAlloc);
  MORVANE_WIN32_ENTRY(VirtualFree);
  // Time.
  MORVANE_WIN32_ENTRY(GetLocalTime);
  MORVANE_WIN32_ENTRY(FileTimeToLocalFileTime);
  MORVANE_WIN32_ENTRY(FileTimeToSystemTime);
  MORVANE_WIN32_ENTRY(Sleep);
  MORVANE_WIN32_ENTRY(GetTickCount64);
  // The process, its environment and other programs.
  MORVANE_WIN32_ENTRY(GetVersion);
  MORVANE_WIN32_ENTRY(GetCommandLineW);
  MORVANE_WIN32_ENTRY(GetModuleFileNameW);
  MORVANE_WIN32_ENTRY(GetEnvironmentVariableW);
  MORVANE_WIN32_ENTRY(GetEnvironmentStringsW);
  MORVANE_WIN32_ENTRY(FreeEnvironmentStringsW);
  MORVANE_WIN32_ENTRY(SetErrorMode);
  MORVANE_WIN32_ENTRY(CreateProcessW);
  MORVANE_WIN32_ENTRY(WaitForSingleObject);
  MORVANE_WIN32_ENTRY(GetExitCodeProcess);
  MORVANE_WIN32_ENTRY(ExitProcess);
  void (*exit_process)(int);         // the C run-time's exit: the process's own end handlers run
  int (*atexit)(void (*handler)());  // the C run-time's: handlers for exit
  MORVANE_WIN32_ENTRY(AddVectoredExceptionHandler);
  MORVANE_WIN32_ENTRY(RemoveVectoredExceptionHandler);
  // Memory.
  MORVANE_WIN32_ENTRY(GetProcessHeap);
  MORVANE_WIN32_ENTRY(HeapLock);
  MORVANE_WIN32_ENTRY(HeapUnlock);
  MORVANE_WIN32_ENTRY(HeapWalk);
  MORVANE_WIN32_ENTRY(GlobalMemoryStatusEx);
  // The console.
  MORVANE_WIN32_ENTRY(GetConsoleMode);
  MORVANE_WIN32_ENTRY(SetConsoleMode);
  MORVANE_WIN32_ENTRY(GetConsoleScreenBufferInfo);
  MORVANE_WIN32_ENTRY(SetConsoleCursorPosition);
  MORVANE_WIN32_ENTRY(SetConsoleTextAttribute);
  MORVANE_WIN32_ENTRY(WriteConsoleW);
  MORVANE_WIN32_ENTRY(ReadConsoleInputW);
  MORVANE_WIN32_ENTRY(PeekConsoleInputW);
  MORVANE_WIN32_ENTRY(GetNumberOfConsoleInputEvents);
  MORVANE_WIN32_ENTRY(SetConsoleCtrlHandler);
  MORVANE_WIN32_ENTRY(MessageBeep);
};
#undef MORVANE_WIN32_ENTRY

// The entries in use, and the system's own.
extern Win32Calls win32;
extern const Win32Calls kHostWin32Calls;

// Puts every entry back to the system's.
void ResetWin32Calls();

// Replaces one entry, named by its member, for the life of this object:
//   ScopedWin32Call<&Win32Calls::ReadFile> failing(+[](HANDLE, LPVOID, DWORD, LPDWORD,
//                                                      LPOVERLAPPED) -> BOOL {
//     ::SetLastError(ERROR_CRC);
//     return FALSE;
//   });
template <auto Entry>
using ScopedWin32Call = ScopedTableEntry<win32, Entry>;

// A handle kept in the platform's `int` handle fields: Windows guarantees that
// kernel handles fit in 32 bits (sign-extended), so INVALID_HANDLE_VALUE is -1.
inline int HandleToInt(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}
inline HANDLE IntToHandle(int value) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

}  // namespace morvane
