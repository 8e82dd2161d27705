#include <morvane/strutil/strutil.h>
#include <morvane/support/console/console.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace morvane {
namespace {

bool installed = false;
EndHandler saved_handler = nullptr;

bool IsSilent(std::uint16_t code) {
  return code <= 3 || code == 255;
}

// The longest line the prompt takes: the typed text is thrown away.
constexpr std::size_t kPromptLineLength = 255;

const void* AsPointer(std::uintptr_t address) {
  return reinterpret_cast<const void*>(address);
}

void WriteReportLine(const ShortText& line) {
  ConsoleWriteLine(line.view());
}

}  // namespace

void InstallWatchdog() {
  if (installed) return;
  installed = true;
  saved_handler = EndHandlerHead();
  SetEndHandlerHead(RuntimeWatchdog);
}

void RuntimeWatchdog() {
  const std::uint16_t code = ExitCode();
  if (IsSilent(code)) {
    SetEndHandlerHead(saved_handler);
    return;
  }
  const std::int64_t largest =
      std::clamp<std::int64_t>(HeapLargestFreeBlock(), 0, std::numeric_limits<std::int32_t>::max());
  BeginKeyInput();
  SelectTextMode(3);
  WriteReportLine("");
  SetForeground(15);
  WriteReportLine(ShortText("Runtime-Watchdog: Runtime Error ") + std::to_string(code) + " at " +
                  AddressText(AsPointer(FaultAddress())));
  WriteReportLine("");
  WriteReportLine(ShortText("Type of error: ") + RuntimeErrorText(code));
  WriteReportLine("");
  WriteReportLine(ShortText("Heap origin at      : $") + AddressText(AsPointer(HeapOrigin())));
  WriteReportLine(ShortText("Heap pointer at     : $") + AddressText(AsPointer(HeapPointer())));
  WriteReportLine(ShortText("Max. free memory    : #") + std::to_string(largest) + " Bytes");
  WriteReportLine("");
  ConsoleWrite("Hit the [ENTER] key to quit to system.");
  SetForeground(13);  // what the user types is echoed in light magenta
  ReadConsoleLine(kPromptLineLength);
  ConsoleWriteLine("");
  NormalColours();
  ExitProgram(1);
}

ShortText RuntimeErrorText(std::uint16_t code) {
  if (code >= 4 && code <= 18) return DosErrorText(code);
  if (code >= 19 && code <= 99) return "Unknown DOS error!";
  switch (code) {
    case 100:
      return "Disk read error!";
    case 101:
      return "Disk write error!";
    case 102:
      return "File is not assigned!";
    case 103:
      return "File is not open!";
    case 104:
      return "File is not open for input!";
    case 105:
      return "File is not open for output!";
    case 106:
      return "Invalid numeric format!";
    case 150:
      return "Disk is write protected!";
    case 151:
      return "Unknown Unit!";
    case 152:
      return "Drive is not ready!";
    case 153:
      return "Unknown Dos-Command!";
    case 154:
      return "Crosscheck error in data!";
    case 155:
      return "Unknown Fatal error!";
    case 156:
      return "Disk seek error!";
    case 157:
      return "Unknown media type!";
    case 158:
      return "Can`t find sector";
    case 159:
      return "Printer is out of paper!";
    case 160:
      return "Disk write fault";
    case 161:
      return "Disk read fault!";
    case 162:
      return "Undefinded Hardware failure!";
    case 200:
      return "Division by zero!";
    case 201:
      return "Range check error!";
    case 202:
      return "Stack overflow error!";
    case 203:
      return "Heap overflow error! Not enough memory!";
    case 204:
      return "Invalid pointer operation!";
    case 205:
    case 206:
    case 207:
      return "Floating point error!";
    case 208:
      return "Overlay manager is not installed!";
    case 209:
      return "Overlay file read error - File is damaged!";
    default:
      break;
  }
  if (code >= 107 && code <= 149) return "Unknown File error!";
  if (code >= 163 && code <= 199) return "Unknown Critical Error!";
  if (code >= 210 && code <= 214) return "Object error!";
  return "Unknown Fatal error!";
}

ShortText DosErrorText(std::uint16_t code) {
  const std::uint8_t low = static_cast<std::uint8_t>(code);
  switch (low) {
    case 2:
      return "File not found.";
    case 3:
      return "Path not found.";
    case 4:
      return "Too many open files (no handles left).";
    case 5:
      return "File Access denied.";
    case 6:
      return "Invalid handle.";
    case 7:
      return "Memory control blocks destroyed";
    case 8:
      return "Insufficient memory";
    case 9:
      return "Invalid memory block address.";
    case 10:
      return "Invalid environment.";
    case 11:
      return "Invalid format.";
    case 12:
      return "Invalid access code mode.";
    case 13:
      return "Invalid data.";
    case 15:
      return "Invalid drive was specified.";
    case 16:
      return "Attempt to remove current directory.";
    case 17:
      return "Not same device, can not rename.";
    case 18:
      return "No more files.";
    default:
      break;
  }
  if (low >= 100 && low <= 106) return "File Access denied.";
  return "Unknwon error! (DOS 5.0 or higher?)";
}

}  // namespace morvane
