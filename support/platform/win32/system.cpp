#include <morvane/support/platform/end.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system.h>

#include "fault_end.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane {
namespace {

std::vector<std::string> program_arguments;

std::uint16_t HostVersionNumber() {
  // The major version in the low byte, the minor in the next.
  const DWORD version = win32.GetVersion();
  return static_cast<std::uint16_t>((version & 0xFF) * 100 + ((version >> 8) & 0xFF));
}

}  // namespace

void StartPlatform(int, char**) {
  // A drive that is not ready answers with an error code, never a dialog box.
  win32.SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  InstallHeapExhaustionEnd();
  InstallProcessorFaultEnd();
  // Windows hands the program one command-line text; it is split by the
  // system's own rule (the C run-time's argv splits differently).
  program_arguments = SplitCommandLine(Cp437FromWide(win32.GetCommandLineW()));
}

const std::vector<std::string>& ProgramArguments() {
  return program_arguments;
}

std::string ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        win32.GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      return FullPathName(Cp437FromWide(path));
    }
    path.assign(path.size() * 2, L'\0');
  }
}

std::uint16_t SystemVersionNumber() {
  return HostVersionNumber();
}

std::string EnvironmentValue(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::string();
  // Windows looks names up without regard to letter case.
  const std::wstring wide_name = WideFromCp437(name);
  std::wstring value(256, L'\0');
  for (;;) {
    win32.SetLastError(ERROR_SUCCESS);
    const DWORD length = win32.GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                       static_cast<DWORD>(value.size()));
    if (length == 0) return std::string();  // unset, or set to nothing
    if (length < value.size()) {
      value.resize(length);
      return Cp437FromWide(value);
    }
    value.assign(length, L'\0');
  }
}

}  // namespace morvane
