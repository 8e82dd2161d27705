/*
 * Hooks a handler into the chain of end handlers so that a program ending with an error code shows
 * a report and waits for the user before it quits. InstallWatchdog saves the current head of the
 * chain and puts RuntimeWatchdog in its place. When the handler runs, it either puts the saved
 * head back and returns, or prints the error, its address and the heap figures and then exits with
 * code 1. The error texts come from two tables, with range checks for codes that have no row.
 */
#include <morvane/strutil/strutil.h>
#include <morvane/support/console/console.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/platform/keyed_table.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace morvane {
namespace {

bool installed = false;
// The head of the chain before installation; meaningful only once installed is true.
EndHandler saved_handler = nullptr;

// Codes 0 to 3 and 255 end without a report, so 4 is the lowest code reported, which is also where
// RuntimeErrorText's first range starts.
bool IsSilent(std::uint16_t code) {
  return code <= 3 || code == 255;
}

// The longest line the prompt takes: the typed text is thrown away.
constexpr std::size_t kPromptLineLength = 255;

// The result is only formatted by AddressText, never dereferenced here.
const void* AsPointer(std::uintptr_t address) {
  return reinterpret_cast<const void*>(address);
}

void WriteReportLine(const ShortText& line) {
  ConsoleWriteLine(line.view());
}

// text views a string literal, so a row owns nothing.
struct CodeText {
  std::uint16_t code;
  std::string_view text;
};

// The run-time errors' own texts; the ranges between them share one text each.
constexpr CodeText kRuntimeErrorTexts[] = {
    {100, "Disk read error!"},
    {101, "Disk write error!"},
    {102, "File is not assigned!"},
    {103, "File is not open!"},
    {104, "File is not open for input!"},
    {105, "File is not open for output!"},
    {106, "Invalid numeric format!"},
    {150, "Disk is write protected!"},
    {151, "Unknown Unit!"},
    {152, "Drive is not ready!"},
    {153, "Unknown Dos-Command!"},
    {154, "Crosscheck error in data!"},
    {155, "Unknown Fatal error!"},
    {156, "Disk seek error!"},
    {157, "Unknown media type!"},
    {158, "Can`t find sector"},
    {159, "Printer is out of paper!"},
    {160, "Disk write fault"},
    {161, "Disk read fault!"},
    {162, "Undefinded Hardware failure!"},
    {200, "Division by zero!"},
    {201, "Range check error!"},
    {202, "Stack overflow error!"},
    {203, "Heap overflow error! Not enough memory!"},
    {204, "Invalid pointer operation!"},
    {205, "Floating point error!"},
    {206, "Floating point error!"},
    {207, "Floating point error!"},
    {208, "Overlay manager is not installed!"},
    {209, "Overlay file read error - File is damaged!"},
};
// A code listed twice stops the build instead of leaving the lookup to choose between two texts.
static_assert(KeysAreUnique(kRuntimeErrorTexts, &CodeText::code), "one text per code");

// The DOS error codes' texts, by the code's low byte (14 has none of its own).
constexpr CodeText kDosErrorTexts[] = {
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files (no handles left)."},
    {5, "File Access denied."},
    {6, "Invalid handle."},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address."},
    {10, "Invalid environment."},
    {11, "Invalid format."},
    {12, "Invalid access code mode."},
    {13, "Invalid data."},
    {15, "Invalid drive was specified."},
    {16, "Attempt to remove current directory."},
    {17, "Not same device, can not rename."},
    {18, "No more files."},
};
static_assert(KeysAreUnique(kDosErrorTexts, &CodeText::code), "one text per code");

}  // namespace

void InstallWatchdog() {
  // A second installation would save RuntimeWatchdog as its own predecessor, and the earlier
  // handler would be lost.
  if (installed) return;
  installed = true;
  saved_handler = EndHandlerHead();
  SetEndHandlerHead(RuntimeWatchdog);
}

void RuntimeWatchdog() {
  const std::uint16_t code = ExitCode();
  if (IsSilent(code)) {
    // Unhooks the watchdog, leaving the chain as InstallWatchdog found it.
    SetEndHandlerHead(saved_handler);
    return;
  }
  // Read before the report is built, and held to 0 through 2147483647: a negative size prints as
  // 0, a larger one as the maximum.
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
  // Undoes the prompt's foreground colour, which would otherwise still be set at exit.
  NormalColours();
  // Does not return to the chain. Code 1 is itself silent, so a further pass through this handler
  // would report nothing.
  ExitProgram(1);
}

// Table rows and ranges do not overlap: 152 has a row, 130 has none and gets the file error text,
// and 215 falls through to the last line.
ShortText RuntimeErrorText(std::uint16_t code) {
  if (code >= 4 && code <= 18) return DosErrorText(code);
  if (code >= 19 && code <= 99) return "Unknown DOS error!";
  if (const CodeText* row = FindRow(kRuntimeErrorTexts, &CodeText::code, code)) return row->text;
  if (code >= 107 && code <= 149) return "Unknown File error!";
  if (code >= 163 && code <= 199) return "Unknown Critical Error!";
  if (code >= 210 && code <= 214) return "Object error!";
  return "Unknown Fatal error!";
}

// Only the low byte counts: 517 is 2 * 256 + 5 and gives the text for 5. RuntimeErrorText passes 4
// to 18 only, so rows 2 and 3 and the range 100 to 106 serve direct callers. Code 14 reaches the
// last line.
ShortText DosErrorText(std::uint16_t code) {
  const std::uint8_t low = static_cast<std::uint8_t>(code);
  if (const CodeText* row = FindRow(kDosErrorTexts, &CodeText::code, low)) return row->text;
  if (low >= 100 && low <= 106) return "File Access denied.";
  return "Unknwon error! (DOS 5.0 or higher?)";
}

}  // namespace morvane
