/*
 * Keeps the code in one plain variable where 0 means empty, so setting 0 never blocks a later
 * failure.
 */
#include <morvane/support/platform/io_error.h>

namespace morvane {
namespace {

std::uint16_t pending_code = 0;

}  // namespace

std::uint16_t IoResult() {
  const std::uint16_t code = pending_code;
  pending_code = 0;
  return code;
}

bool IoErrorPending() {
  return pending_code != 0;
}

void SetIoError(std::uint16_t code) {
  if (pending_code == 0) pending_code = code;
}

}  // namespace morvane
