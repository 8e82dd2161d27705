#include <morvane/support/console/console.h>
#include <morvane/support/memory_report.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/startup.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace morvane {
namespace {

// The figures as signed 32-bit counts.
std::string CountText(std::int64_t bytes) {
  return std::to_string(
      std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::int32_t>::max()));
}

void Line(std::string_view text) {
  ConsoleWriteLine(text);
}

}  // namespace

void MemoryShortageHalt(const ShortText& module_name) {
  const std::string total_free = CountText(HeapTotalFreeBytes());
  const std::string largest_block = CountText(HeapLargestFreeBlock());
  SelectTextMode(3);
  SetTextAttribute(15);  // white on black for the whole report
  Line("");
  // The name in full after the text, however long: the line is not cut.
  Line("Runtime error found in modul: " + module_name.str() + '\a');
  Line("Error: Not enough memory to start this program properly!");
  Line("I can only access " + total_free + " bytes from total " + largest_block + " bytes.");
  Line("");
  Line("Laufzeitfehler: Nicht gen\x81gend Arbeitsspeicher vorhanden!");
  Line("Entfernen Sie bitte einige speicherresidente Programme!");
  Line("Tip: Notfalls MS-DOS/FreeDOS/Novell DOS mit [F5/F8] nackt booten!");
  ExitProgram(8);
}

}  // namespace morvane
