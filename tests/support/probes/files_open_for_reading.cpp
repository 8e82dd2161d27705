// Opens the file named by the argument with OpenForReading while the test holds
// it, and prints what it found: "open=<0|1> mode=<mode> pending=<code>
// first=<0|1>", where "first" tells whether a plain open in mode 0 (the first
// attempt) succeeds on its own.
#include <morvane/support/file_helpers.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  using namespace morvane;
  if (argc != 2) return 2;
  const std::string name = argv[1];

  BinaryFile probe;
  SetFileOpenMode(kOpenReadShareRead);
  AssignFile(probe, name);
  ResetFile(probe);
  const bool first = IoResult() == kIoOk;
  CloseFile(probe);

  SetFileOpenMode(kOpenReadWriteExclusive);
  BinaryFile file;
  const bool open = OpenForReading(file, ShortText(name));
  std::printf("open=%d mode=%d pending=%d first=%d\n", open ? 1 : 0, FileOpenMode(),
              static_cast<int>(IoResult()), first ? 1 : 0);
  if (open) CloseFile(file);
  return 0;
}
