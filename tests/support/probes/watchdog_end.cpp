// probe_watchdog_end STEP...: runs the start-up step, then the steps in order.
//   handler     installs a handler that writes "A;" (before the watchdog)
//   install     InstallWatchdog
//   fixed       fixed heap figures: origin 1234:5678, pointer 9ABC:DEF0,
//               largest free block 654321 bytes
//   huge        a largest free block beyond 32 bits (shown as 2147483647)
//   exit:N      ExitProgram(N)
//   runtime:N   a run-time error N at 0x1234ABCD
#include <morvane/support/console/console.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/fixed_heap.h"

using namespace morvane;

namespace {

EndHandler saved_by_a = nullptr;

void HandlerA() {
  ConsoleWrite("A;");
  SetEndHandlerHead(saved_by_a);
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  std::optional<testing::FixedHeap> heap;  // kept to the end: ExitProgram does not return
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    const auto colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const int number = colon == std::string::npos ? 0 : std::stoi(step.substr(colon + 1));
    if (name == "handler") {
      saved_by_a = EndHandlerHead();
      SetEndHandlerHead(HandlerA);
    } else if (name == "install") {
      InstallWatchdog();
    } else if (name == "fixed") {
      testing::HeapReadings readings;
      readings.start_brk = 0x12345678;
      readings.top_chunk = 654321;  // and nothing more to grow by
      readings.program_break = 0x9ABCDEF0 + readings.top_chunk;
      heap.emplace(readings);
    } else if (name == "huge") {
      testing::HeapReadings readings;
      readings.mem_available_kb = 1L << 30;  // 1 TiB to grow by
      heap.emplace(readings);
    } else if (name == "exit") {
      ExitProgram(static_cast<std::uint8_t>(number));
    } else if (name == "runtime") {
      EndWithRuntimeError(static_cast<std::uint16_t>(number), 0x1234ABCD);
    } else {
      return 64;
    }
  }
  return 0;
}
