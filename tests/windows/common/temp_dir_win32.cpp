// The test helpers of common/temp_dir.h on Windows: a temporary directory under
// the user's temporary folder, and programs run as real processes with
// CreateProcessW, their whole 32-bit exit code read with GetExitCodeProcess.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "common/temp_dir.h"
#include "wide_text.h"

namespace morvane::testing {
namespace {

// The environment block with the overrides applied ("NAME=value", or "NAME" to
// unset); names compare without regard to case, as Windows looks them up.
std::wstring EnvironmentBlock(const std::vector<std::string>& overrides) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
    entries.emplace_back(entry);
  FreeEnvironmentStringsW(block);
  const auto name_of = [](const std::wstring& entry) {
    // Entries such as "=C:=C:\x" keep their leading "=" in the name.
    return entry.substr(0, entry.find(L'=', 1));
  };
  // Overrides apply in order, and each first drops the entries of its name. "path=x" replaces an
  // existing "PATH=..." and lands at the end; if a name is given twice, the last one counts.
  for (const std::string& item : overrides) {
    const std::wstring wide = WideFromUtf8(item);
    const std::wstring name = name_of(wide);
    std::erase_if(entries, [&](const std::wstring& entry) {
      return CompareStringOrdinal(name_of(entry).c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
    // A bare "NAME" has already done its work by the erase above; "NAME=" still adds an entry,
    // with an empty value.
    if (wide.find(L'=') != std::wstring::npos) entries.push_back(wide);
  }
  std::wstring result;
  for (const std::wstring& entry : entries) {
    result += entry;
    result += L'\0';
  }
  // Each entry ends in a zero and the block in one more: "A=1" and "B=2" give A=1\0B=2\0\0.
  result += L'\0';
  return result;
}

// Collects what the pipe delivers until the read fails, which happens once the last write handle
// to it is closed. RunProcess must therefore close its own copies of the write ends first, or this
// would never return.
std::string ReadAll(HANDLE pipe) {
  std::string all;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) all.append(buffer, got);
  return all;
}

}  // namespace

// CreateDirectoryW both tests for and claims a name: it fails if the entry exists, so a clash with
// another run just leads to the next random number. After 100 failures, for whatever reason, the
// constructor throws.
TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0) throw std::runtime_error("GetTempPathW failed");
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate =
        std::wstring(base, length) + L"morvane-test-" + std::to_wstring(random() % 1000000000u);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = Utf8FromWide(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // The error_code overloads keep the file system calls from throwing out of the destructor; what
  // cannot be removed is left behind.
  std::error_code ignored;
  // Read-only entries must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(WideFromUtf8(path_), ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(WideFromUtf8(path_), ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  // Binary mode keeps "\n" and every other byte as given; an existing file is replaced.
  std::ofstream out(std::filesystem::path(WideFromUtf8(path)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  // The child can only use handles it inherits, so the pipes start out inheritable at both ends.
  // An inherited copy of in_write would keep the child's own standard input from ever ending.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!CreatePipe(&in_read, &in_write, &inheritable, 0) ||
      !CreatePipe(&out_read, &out_write, &inheritable, 0) ||
      !CreatePipe(&err_read, &err_write, &inheritable, 0))
    throw std::runtime_error("CreatePipe failed");
  // This process's ends stay here.
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  std::wstring command_line;
  for (const std::string& argument : argv) {
    if (!command_line.empty()) command_line += L' ';
    AppendQuotedArgument(command_line, WideFromUtf8(argument));
  }
  std::wstring environment = EnvironmentBlock(options.environment_overrides);
  const std::wstring directory = WideFromUtf8(options.working_directory);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The three handles below count only with this flag, and reach the child only because
  // CreateProcessW is told to inherit handles.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // The first argument must be present, as at(0) throws without it. It is given as the program's
  // path too, so no search path is consulted.
  const std::wstring program = WideFromUtf8(argv.at(0));
  // Under Wine a start now and then fails for a moment (seen once in a dozen
  // runs of the suite): a few tries before the start counts as failed.
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(100);
    // CreateProcessW may write into the command line, hence the mutable data(). An empty working
    // directory becomes null, which means this process's own.
    started = CreateProcessW(
        program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
        CREATE_UNICODE_ENVIRONMENT | (options.new_session ? DETACHED_PROCESS : 0),
        environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    if (!started) start_error = GetLastError();
  }
  // The child has its own copies now. While out_write or err_write stayed open here, the readers
  // below would wait forever.
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  ProcessResult result;
  if (!started) {
    CloseHandle(in_write);
    CloseHandle(out_read);
    CloseHandle(err_read);
    // A failed start is reported as a result, not thrown: code 127 with the Windows error in err.
    result.exit_code = 127;
    result.err = "CreateProcessW failed with error " + std::to_string(start_error);
    return result;
  }
  // Input, output and errors move at the same time. A pipe holds only so much, so writing all the
  // input before reading could leave both processes waiting for each other. Closing in_write gives
  // the child the end of its input.
  std::thread feeder([&] {
    DWORD written = 0;
    if (!options.input.empty())
      WriteFile(in_write, options.input.data(), static_cast<DWORD>(options.input.size()), &written,
                nullptr);
    CloseHandle(in_write);
  });
  std::thread errors([&] { result.err = ReadAll(err_read); });
  result.out = ReadAll(out_read);
  errors.join();
  feeder.join();
  // The pipes can end before the process does, and its exit code is final only after this wait.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // All 32 bits are kept: 65535 stays 65535, while a code such as 0xC0000005 becomes negative.
  result.exit_code = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(out_read);
  CloseHandle(err_read);
  return result;
}

// The extension is spelled out because CreateProcessW adds none to a program path given on its
// own.
std::string ProbePath(const std::string& name) {
  return std::string(MORVANE_PROBE_DIR) + "/" + name + ".exe";
}

std::string ToolPath() {
  return std::string(MORVANE_TOOL_DIR) + "/morvane.exe";
}

}  // namespace morvane::testing
