/*
 * Readies the process at start and then answers questions about its surroundings: arguments, its
 * own file, the kernel's version, the environment. StartPlatform has to run first, as it fills the
 * two records that ProgramArguments and ProgramFilePath read; until then both are empty. Text from
 * the host comes in as UTF-8 and is handed out in CP437.
 */
#include <fcntl.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/platform/system_calls.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace morvane {
namespace {

std::vector<std::string> program_arguments;
std::string program_name;  // argument 0 as typed, CP437

// A standard descriptor that is closed gets /dev/null, so that the next file
// opened never becomes the program's standard input or output.
void FillStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    // Descriptors are filled from 0 upwards and open gives the lowest free number, so the new
    // descriptor is normally the wanted one and has to stay open. Another number is copied into
    // place and closed.
    if (sys.fcntl(descriptor, F_GETFD, 0) != -1 || errno != EBADF) continue;
    const int null_device = sys.open("/dev/null", O_RDWR, 0);
    if (null_device >= 0 && null_device != descriptor) {
      sys.dup2(null_device, descriptor);
      sys.close(null_device);
    }
  }
}

std::uint16_t HostVersionNumber() {
  utsname names{};
  if (sys.uname(&names) != 0) return 400;
  // "6.8.0-45-generic": major and minor are the first two numbers.
  unsigned long parts[2] = {0, 0};
  const char* p = names.release;
  for (unsigned long& part : parts) {
    while (*p >= '0' && *p <= '9') part = part * 10 + static_cast<unsigned long>(*p++ - '0');
    if (*p == '.') ++p;
    if (part > 9999) part = 9999;
  }
  // The minor number is held to two digits so that it cannot run into the major: 6.8 gives 608,
  // 5.120 gives 599 and not 620.
  const unsigned long number = parts[0] * 100 + (parts[1] > 99 ? 99 : parts[1]);
  // Every Linux kernel provides what the system needs; another kernel's
  // release counts as it is.
  if (number < 400 && std::string_view(names.sysname) == "Linux") return 400;
  return static_cast<std::uint16_t>(number > 65535 ? 65535 : number);
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Folds ASCII letters alone; the bytes of other UTF-8 characters have to match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

void StartPlatform(int argc, char** argv) {
  FillStandardDescriptors();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // With SIGPIPE ignored, writing to a pipe nobody reads fails with EPIPE instead of ending the
  // program.
  sys.sigaction(SIGPIPE, &ignore, nullptr);
  InstallHeapExhaustionEnd();
  program_arguments.clear();
  program_name.clear();
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) program_name = Utf8ToCp437(argv[0]);
  for (int i = 1; i < argc; ++i) program_arguments.push_back(Utf8ToCp437(argv[i]));
}

const std::vector<std::string>& ProgramArguments() {
  return program_arguments;
}

std::string ProgramFilePath() {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = sys.readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) break;
    // readlink cuts a long path without saying so. A result that fills the buffer may be cut, so
    // it is read again at twice the size: 256, 512, 1024.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return FullPathName(NameFromHost(target));
    }
    target.assign(target.size() * 2, '\0');
  }
  return program_name.empty() ? std::string() : FullPathName(program_name);
}

std::uint16_t SystemVersionNumber() {
  return HostVersionNumber();
}

std::string EnvironmentValue(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::string();
  const std::string host_name = Cp437NameToUtf8(name);
  if (const char* exact = sys.getenv(host_name.c_str())) return Utf8ToCp437(exact);
  // The exact spelling has won above; here the first entry that differs in case alone is taken, so
  // "path" finds "PATH=/bin". Unset and empty variables both give an empty string.
  for (char** entry = sys.environment(); entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && SameIgnoringCase(text.substr(0, equals), host_name))
      return Utf8ToCp437(text.substr(equals + 1));
  }
  return std::string();
}

}  // namespace morvane
