/*
 * Binds the table of system functions to the host's own. Code that calls through sys reaches
 * whatever its entries point at, so replacing an entry redirects those calls without touching the
 * callers. The constant table keeps the host's functions, and ResetSystemCalls copies it back over
 * sys.
 */
#include <fcntl.h>
#include <morvane/support/platform/system_calls.h>
#include <stdio.h>  // renameat2
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace morvane {

// terminal_device.cpp
int HostToneStart(int terminal, unsigned hz);
int HostToneStop(int terminal);

namespace {

// The system functions whose declarations take variable arguments, or that are
// not functions at all, get a wrapper of fixed type.
int HostOpen(const char* path, int flags, mode_t mode) {
  // The mode counts only when the flags can create a file; otherwise the system ignores it.
  return ::open(path, flags, mode);
}
int HostOpenAt(int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}
int HostFcntl(int descriptor, int command, long argument) {
  return ::fcntl(descriptor, command, argument);
}
int HostIoctl(int descriptor, unsigned long request, void* argument) {
  return ::ioctl(descriptor, request, argument);
}
// Called directly: the C library's wrapper is newer than some hosts'.
int HostCloseRange(unsigned first, unsigned last, int flags) {
  // syscall answers as the library's wrapper would: -1 with errno set, ENOSYS where the kernel
  // lacks the call.
  return static_cast<int>(::syscall(SYS_close_range, first, last, flags));
}
char** HostEnvironment() {
  // Read afresh at each call, since setenv and putenv may move the array.
  return environ;
}

}  // namespace

// A constant at namespace scope is private to its file unless it is first declared extern, as
// here.
extern const SystemCalls kHostSystemCalls;
// The entries have to stand in the order of the members of SystemCalls, as C++ demands of
// designated initializers. A new member needs its line at the matching place.
constexpr SystemCalls kHostSystemCalls = {
    .open = HostOpen,
    .openat = HostOpenAt,
    .read = ::read,
    .write = ::write,
    .close = ::close,
    .flock = ::flock,
    .fstat = ::fstat,
    .stat = ::stat,
    .lstat = ::lstat,
    .fstatat = ::fstatat,
    .lseek = ::lseek,
    .ftruncate = ::ftruncate,
    .fsync = ::fsync,
    .fcntl = HostFcntl,
    .dup2 = ::dup2,
    .close_range = HostCloseRange,
    .pipe2 = ::pipe2,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .chmod = ::chmod,
    .unlink = ::unlink,
    .unlinkat = ::unlinkat,
    .rename = ::rename,
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .mkdir = ::mkdir,
    .rmdir = ::rmdir,
    .readlink = ::readlink,
    .getcwd = ::getcwd,
    .chdir = ::chdir,
    .fchdir = ::fchdir,
    .statvfs = ::statvfs,
    .fdopendir = ::fdopendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .mmap = ::mmap,
    .munmap = ::munmap,
    .madvise = ::madvise,
    .posix_fadvise = ::posix_fadvise,
    .sysconf = ::sysconf,
    .isatty = ::isatty,
    .ioctl = HostIoctl,
    .tcgetattr = ::tcgetattr,
    .tcsetattr = ::tcsetattr,
    .tcgetpgrp = ::tcgetpgrp,
    .getpgrp = ::getpgrp,
    .ttyname = ::ttyname,
    .poll = ::poll,
    .tone_start = HostToneStart,
    .tone_stop = HostToneStop,
    .sigaction = ::sigaction,
    .sigprocmask = ::sigprocmask,
    .raise = ::raise,
    .fork = ::fork,
    .execv = ::execv,
    .execvp = ::execvp,
    .waitpid = ::waitpid,
    .exit_now = ::_exit,
    .exit_process = std::exit,
    .atexit = std::atexit,
    .getenv = std::getenv,
    .environment = HostEnvironment,
    .uname = ::uname,
    .getauxval = ::getauxval,
    .clock_gettime = ::clock_gettime,
    .localtime_r = ::localtime_r,
    .nanosleep = ::nanosleep,
    .sbrk = ::sbrk,
    .mallinfo2 = ::mallinfo2,
    .getrlimit = ::getrlimit,
};

// Filled at compile time, so constructors of globals in other files can already call through it,
// whatever order they run in.
constinit SystemCalls sys = kHostSystemCalls;

void ResetSystemCalls() {
  // The whole table is copied, so replaced entries are undone together.
  sys = kHostSystemCalls;
}

}  // namespace morvane
