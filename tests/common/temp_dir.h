#pragma once
// Test helpers: a temporary directory on the real file system, and running a
// program as a real child process.
#include <string>
#include <vector>

namespace morvane::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes to a file in the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

struct ProcessResult {
  int exit_code = -1;  // -1 when killed by a signal
  int signal = 0;
  std::string out;  // standard output
  std::string err;  // standard error
};

struct ProcessOptions {
  std::string input;  // fed to standard input (then closed)
  std::string working_directory;
  bool new_session = false;                        // setsid: no controlling terminal
  std::vector<std::string> environment_overrides;  // "NAME=value" or "NAME" to unset
};

// Runs argv[0] with the arguments; standard output and error are captured.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Path of a probe program built from tests/<area>/probes/<name>.cpp.
std::string ProbePath(const std::string& name);
std::string ToolPath();

}  // namespace morvane::testing
