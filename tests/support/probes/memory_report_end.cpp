// probe_memory_report_end STEP... : runs the start-up step, then the steps in
// order.
//   fixed       fixed heap figures: 123456 bytes free in all, 65536 in one block
//   handler     installs a handler that writes "H;"
//   watchdog    InstallWatchdog
//   halt:HEX    MemoryShortageHalt with the module name HEX
#include <morvane/support/console/console.h>
#include <morvane/support/memory_report.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/fixed_heap.h"
#include "common/probe_io.h"

using namespace morvane;

using morvane::testing::Hex;
using morvane::testing::Unhex;

namespace {

EndHandler saved_by_h = nullptr;

void HandlerH() {
  ConsoleWrite("H;");
  SetEndHandlerHead(saved_by_h);
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  std::optional<testing::FixedHeap> heap;  // kept to the end: the program ends without returning
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "fixed") {
      testing::HeapReadings readings;  // nothing to grow by
      readings.free_chunks = 123456;
      readings.top_chunk = 65536;
      heap.emplace(readings);
    } else if (step == "handler") {
      saved_by_h = EndHandlerHead();
      SetEndHandlerHead(HandlerH);
    } else if (step == "watchdog") {
      InstallWatchdog();
    } else if (step.rfind("halt:", 0) == 0) {
      MemoryShortageHalt(ShortText(Unhex(step.substr(5))));
    } else {
      return 64;
    }
  }
  return 0;
}
