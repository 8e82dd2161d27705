// Host error numbers in the DOS numbering: every errno value the mapping
// names, for each kind of operation where that changes the code.
#include <gtest/gtest.h>
#include <morvane/support/platform/io_error.h>

#include <cerrno>

namespace morvane {
namespace {

struct ErrnoCase {
  int host_errno;
  IoOperation operation;
  std::uint16_t code;
};

TEST(ErrnoMapping, HostErrorsInTheDosNumbering) {
  const ErrnoCase cases[] = {
      {0, IoOperation::kGeneral, 0},
      {ENOENT, IoOperation::kGeneral, 2},
      {ENOENT, IoOperation::kDirectory, 3},
      {ENOTDIR, IoOperation::kGeneral, 3},
      {ENAMETOOLONG, IoOperation::kGeneral, 3},
      {ELOOP, IoOperation::kDirectory, 3},
      {EMFILE, IoOperation::kGeneral, 4},
      {ENFILE, IoOperation::kGeneral, 4},
      // Refused, existing, busy or locked by another open file: access denied.
      {EACCES, IoOperation::kGeneral, 5},
      {EPERM, IoOperation::kGeneral, 5},
      {EISDIR, IoOperation::kGeneral, 5},
      {EEXIST, IoOperation::kDirectory, 5},
      {ENOTEMPTY, IoOperation::kDirectory, 5},
      {EBUSY, IoOperation::kGeneral, 5},
      {ETXTBSY, IoOperation::kGeneral, 5},
      {EWOULDBLOCK, IoOperation::kGeneral, 5},
      {EBADF, IoOperation::kGeneral, 6},
      {ENOMEM, IoOperation::kGeneral, 8},
      {E2BIG, IoOperation::kGeneral, 10},
      {ENOEXEC, IoOperation::kGeneral, 11},
      {EXDEV, IoOperation::kGeneral, 17},
      {ENOSPC, IoOperation::kGeneral, 101},
      {EDQUOT, IoOperation::kGeneral, 101},
      {EFBIG, IoOperation::kGeneral, 101},
      {EROFS, IoOperation::kGeneral, 150},
      {ENXIO, IoOperation::kGeneral, 152},
      {ENODEV, IoOperation::kGeneral, 152},
      {ENOMEDIUM, IoOperation::kGeneral, 152},
      {ESPIPE, IoOperation::kGeneral, 156},
      {EIO, IoOperation::kGeneral, 162},
      {EINTR, IoOperation::kGeneral, 162},  // no code of its own: a device failure
      // Transfers: a read or write error, unless the file is not open for that
      // direction or the medium is write-protected.
      {EIO, IoOperation::kRead, 100},
      {ENOENT, IoOperation::kRead, 100},
      {EBADF, IoOperation::kRead, 104},
      {EIO, IoOperation::kWrite, 101},
      {ENOSPC, IoOperation::kWrite, 101},
      {EBADF, IoOperation::kWrite, 105},
      {EROFS, IoOperation::kWrite, 150},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosCodeFromErrno(c.host_errno, c.operation), c.code)
        << "errno " << c.host_errno << ", operation " << static_cast<int>(c.operation);
  }
}

}  // namespace
}  // namespace morvane
