// The tool reading a pipe as a stream: bash's process substitution (the name is
// /dev/fd/N) and a named FIFO fed by a writer, both as real processes.
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

using testing::RunProcess;
using testing::TempDir;
using testing::ToolPath;

std::string CrcHex(const std::string& bytes) {
  char hex[9];
  std::snprintf(
      hex, sizeof hex, "%08lx",
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  return hex;
}

// Runs a bash script with $1 the tool and $2... the further arguments.
int RunScript(const std::string& script, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/bin/bash", "-c", script, "bash", ToolPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing::ProcessOptions options;
  options.new_session = true;
  return RunProcess(argv, options).exit_code;
}

// Bytes that no pipe holds at once, so the tool meets short reads and waits.
std::string SampleBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "bash is missing";
  }
  TempDir dir;
  std::string bytes = SampleBytes(300'001);
  std::string data = dir.Write("image", bytes);
};

TEST_F(PipeTest, ProcessSubstitution) {
  if (RunScript("command -v gzip", {}) != 0) GTEST_SKIP() << "gzip is missing";
  ASSERT_EQ(RunScript("gzip -c \"$2\" > \"$2.gz\"", {data}), 0);
  const std::string gunzip = "exec \"$1\" <(gunzip -c \"$2\") \"$3\"";
  EXPECT_EQ(RunScript(gunzip, {data + ".gz", CrcHex(bytes)}), 1);
  EXPECT_EQ(RunScript(gunzip, {data + ".gz", "12345678"}), 0);
  EXPECT_EQ(RunScript(gunzip, {data + ".gz", "xyz"}), 2);
  // A writer that pauses between pieces of odd sizes; an empty stream is CRC 0.
  const std::string pieces =
      "exec \"$1\" <(head -c 7001 \"$2\"; sleep 0.1; tail -c +7002 \"$2\") \"$3\"";
  EXPECT_EQ(RunScript(pieces, {data, CrcHex(bytes)}), 1);
  EXPECT_EQ(RunScript("exec \"$1\" <(true) \"$2\"", {"0"}), 1);
  // Only the last two arguments count, pipes among the ignored ones too.
  EXPECT_EQ(RunScript("exec \"$1\" <(true) <(cat \"$2\") \"$3\"", {data, CrcHex(bytes)}), 1);
}

TEST_F(PipeTest, StandardInput) {
  testing::ProcessOptions options;
  options.new_session = true;
  options.input = bytes;
  EXPECT_EQ(RunProcess({ToolPath(), "/dev/stdin", CrcHex(bytes)}, options).exit_code, 1);
  EXPECT_EQ(RunProcess({ToolPath(), "/dev/stdin", "0"}, options).exit_code, 0);
}

// A FIFO waits for its writer, as every reader does, then is read to its end.
TEST_F(PipeTest, FifoWithALateWriter) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string late_writer = "(sleep 0.3; cat \"$3\" > \"$2\") & exec \"$1\" \"$2\" \"$4\"";
  EXPECT_EQ(RunScript(late_writer, {fifo, data, CrcHex(bytes)}), 1);
  EXPECT_EQ(RunScript(late_writer, {fifo, data, "0"}), 0);
  // A writer that stops early: the value covers what was written.
  const std::string short_writer = "(head -c 1000 \"$3\" > \"$2\") & exec \"$1\" \"$2\" \"$4\"";
  EXPECT_EQ(RunScript(short_writer, {fifo, data, CrcHex(bytes.substr(0, 1000))}), 1);
}

}  // namespace
}  // namespace morvane
