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
#include <morvane/support/platform/heap.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>

#include <cstdint>
#include <string>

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
      SetHeapSeam(HeapSeam{.origin = [] { return std::uintptr_t{0x12345678}; },
                           .pointer = [] { return std::uintptr_t{0x9ABCDEF0}; },
                           .largest_free_block = [] { return std::int64_t{654321}; }});
    } else if (name == "huge") {
      SetHeapSeam(HeapSeam{.largest_free_block = [] { return std::int64_t{1} << 40; }});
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
