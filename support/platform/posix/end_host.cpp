#include "../end_host.h"

#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>

#include <cstdlib>

namespace morvane {

void HostWriteStandardOutput(const char* bytes, std::size_t count) {
  WriteAll(1, bytes, count);
}

int HostExitStatus(std::uint16_t code) {
  return code > 255 ? 255 : code;
}

void HostExitNow(int status) {
  sys.exit_now(status);
  std::abort();  // the exit entries return only when a test replaced them
}

void HostExitProcess(int status) {
  sys.exit_process(status);
  std::abort();
}

}  // namespace morvane
