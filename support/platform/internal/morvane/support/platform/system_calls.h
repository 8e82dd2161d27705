#pragma once
// The one table of operating-system calls. Every call the libraries make to the
// system goes through an entry of `sys`; nothing else in crc, md5, strutil,
// support or the tool calls the system (scripts/check-system-calls enforces it).
//
// The table is constant-initialised plain function pointers, so it may be used
// from signal handlers, in a child after fork and during exit. Entries are
// replaced only by tests, on one thread, through ScopedSystemCall, which puts
// the previous entry back when it goes out of scope. Each default behaves
// exactly like the system function of the same name.
//
// This is the POSIX table; it is the platform layer's own vocabulary, never
// installed: morvane's own sources and tests reach it through the build tree.
#include <dirent.h>
#include <malloc.h>
#include <morvane/support/platform/scoped_call.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <termios.h>
#include <time.h>

#include <cstddef>

namespace morvane {

struct SystemCalls {
  // Files and descriptors.
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int descriptor, void* buffer, size_t count);
  ssize_t (*write)(int descriptor, const void* buffer, size_t count);
  int (*close)(int descriptor);
  int (*flock)(int descriptor, int operation);
  int (*fstat)(int descriptor, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
  off_t (*lseek)(int descriptor, off_t offset, int whence);
  int (*ftruncate)(int descriptor, off_t length);
  int (*fsync)(int descriptor);
  int (*fcntl)(int descriptor, int command, long argument);
  int (*dup2)(int descriptor, int target);
  int (*close_range)(unsigned first, unsigned last, int flags);
  int (*pipe2)(int descriptors[2], int flags);
  int (*fchmod)(int descriptor, mode_t mode);
  int (*fchown)(int descriptor, uid_t owner, gid_t group);
  int (*chmod)(const char* path, mode_t mode);
  int (*unlink)(const char* path);
  int (*unlinkat)(int directory, const char* path, int flags);
  int (*rename)(const char* from, const char* to);
  int (*renameat2)(int from_directory, const char* from, int to_directory, const char* to,
                   unsigned flags);
  int (*linkat)(int from_directory, const char* from, int to_directory, const char* to, int flags);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  char* (*getcwd)(char* buffer, size_t size);
  int (*chdir)(const char* path);
  int (*fchdir)(int descriptor);
  int (*statvfs)(const char* path, struct statvfs* figures);
  // Directory streams.
  DIR* (*fdopendir)(int descriptor);
  struct dirent* (*readdir)(DIR* stream);
  int (*closedir)(DIR* stream);
  // Mappings and advice.
  void* (*mmap)(void* address, size_t length, int protection, int flags, int descriptor,
                off_t offset);
  int (*munmap)(void* address, size_t length);
  int (*madvise)(void* address, size_t length, int advice);
  int (*posix_fadvise)(int descriptor, off_t offset, off_t length, int advice);
  long (*sysconf)(int name);
  // Terminals.
  int (*isatty)(int descriptor);
  int (*ioctl)(int descriptor, unsigned long request, void* argument);
  int (*tcgetattr)(int descriptor, struct termios* settings);
  int (*tcsetattr)(int descriptor, int when, const struct termios* settings);
  pid_t (*tcgetpgrp)(int descriptor);
  pid_t (*getpgrp)();
  char* (*ttyname)(int descriptor);
  int (*poll)(struct pollfd* descriptors, nfds_t count, int timeout_ms);
  // The host's tone on a terminal (-1: none); 0 or -1 with errno. The POSIX
  // host has no tone of a pitch: the terminal's bell stands in (terminal_device).
  int (*tone_start)(int terminal, unsigned hz);
  int (*tone_stop)(int terminal);
  // Signals.
  int (*sigaction)(int signal, const struct sigaction* action, struct sigaction* previous);
  int (*sigprocmask)(int how, const sigset_t* set, sigset_t* previous);
  int (*raise)(int signal);
  // Processes.
  pid_t (*fork)();
  int (*execv)(const char* path, char* const arguments[]);
  int (*execvp)(const char* file, char* const arguments[]);
  pid_t (*waitpid)(pid_t child, int* status, int options);
  void (*exit_now)(int status);      // _exit: no handlers, no flushing
  void (*exit_process)(int status);  // exit: the process's own end handlers run
  int (*atexit)(void (*handler)());
  char* (*getenv)(const char* name);
  char** (*environment)();  // the process's environment block (environ)
  int (*uname)(struct utsname* names);
  unsigned long (*getauxval)(unsigned long type);
  // Time.
  int (*clock_gettime)(clockid_t clock, struct timespec* time);
  struct tm* (*localtime_r)(const time_t* time, struct tm* fields);
  int (*nanosleep)(const struct timespec* duration, struct timespec* remaining);
  // Memory.
  void* (*sbrk)(intptr_t increment);
  struct mallinfo2 (*mallinfo2)();
  int (*getrlimit)(int resource, struct rlimit* limit);
};

// The entries in use, and the host's own.
extern SystemCalls sys;
extern const SystemCalls kHostSystemCalls;

// Puts every entry back to the host's.
void ResetSystemCalls();

// Replaces one entry, named by its member, for the life of this object:
//   ScopedSystemCall<&SystemCalls::write> full_disk(+[](int, const void*, size_t) -> ssize_t {
//     errno = ENOSPC;
//     return -1;
//   });
template <auto Entry>
using ScopedSystemCall = ScopedTableEntry<sys, Entry>;

}  // namespace morvane
