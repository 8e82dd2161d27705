#pragma once
// The one way the platform opens a named file it reads or writes: open
// (retried after signals), its status, and a flock lock taken at once or not
// at all. Internal to the platform.
#include <sys/stat.h>

namespace morvane {

enum class LockedOpenStep : unsigned char {
  kDone,          // open and locked (or on a file system without locks)
  kOpenFailed,    // open failed: error holds its errno
  kStatusFailed,  // fstat failed: error holds its errno
  kRefused,       // a kind of file not wanted, or a lock another open file holds
};

enum class WantedFiles : unsigned char {
  kAllButDirectories,  // Linux opens a directory and fails only at the first read
  kRegularOnly,
};

struct LockedOpen {
  int descriptor = -1;  // open only when step is kDone
  LockedOpenStep step = LockedOpenStep::kOpenFailed;
  int error = 0;
  struct stat status {};
};

// Opens host_path with flags (plus close-on-exec and no controlling terminal)
// and takes a shared or exclusive lock. A file system without locks (ENOLCK,
// EOPNOTSUPP) is used unlocked rather than not at all; only a lock held by
// someone else refuses the file. On any failure the file is closed again.
LockedOpen OpenAndLock(const char* host_path, int flags, bool exclusive, WantedFiles wanted);

}  // namespace morvane
