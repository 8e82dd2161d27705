#pragma once
// What the tool's tests check on every platform: the exit-code table and the
// usage screen's lines as the plain stream carries them (CP437, CR LF).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace morvane::testing {

// The tool as a process in a session of its own, without a terminal or
// console, so that its screens go to standard output as the plain stream.
inline ProcessResult RunTool(std::vector<std::string> arguments,
                             const std::string& directory = "") {
  arguments.insert(arguments.begin(), ToolPath());
  ProcessOptions options;
  options.working_directory = directory;
  options.new_session = true;
  return RunProcess(arguments, options);
}

struct ToolCase {
  std::vector<std::string> arguments;
  int exit_code;
};

// digits holds "123456789" (CRC-32 CBF43926), empty nothing, missing does not
// exist; pattern_prefix is the folder of digits with its separator.
inline std::vector<ToolCase> ExitCodeCases(const std::string& digits, const std::string& empty,
                                           const std::string& missing,
                                           const std::string& pattern_prefix) {
  return {
      {{}, 2},
      {{"only-one"}, 2},
      {{digits, "CBF43926"}, 1},
      {{digits, "cbf43926"}, 1},
      {{digits, "0cbf43926"}, 1},
      {{digits, "00000000cbf43926"}, 1},
      {{digits, "CBF43927"}, 0},
      {{"a", "b", digits, "CBF43926"}, 1},  // only the last two count
      {{digits, "CBF43926", "x"}, 3},       // "CBF43926" is then the file
      {{empty, "0"}, 1},
      {{empty, "00000000"}, 1},
      {{empty, "1"}, 0},
      {{digits, "FFFFFFFF"}, 0},
      {{digits, "100000000"}, 2},
      {{digits, ""}, 2},
      {{digits, "0xCBF43926"}, 2},
      {{digits, "$CBF43926"}, 2},
      {{digits, "+CBF43926"}, 2},
      {{digits, "-1"}, 2},
      {{digits, "CBF43926h"}, 2},
      {{digits, " CBF43926"}, 2},
      {{digits, "CBF4 3926"}, 2},
      {{missing, "CBF43926"}, 3},
      {{missing, "not-hex"}, 3},  // the file is tested first
      {{missing, ""}, 3},
      {{pattern_prefix + "digit?.txt", "CBF43926"}, 3},  // wildcards never exist
      {{pattern_prefix + "*.txt", "CBF43926"}, 3},
  };
}

// The files the tool's tests check, in a temporary directory: "123456789"
// (CRC-32 CBF43926) and an empty one.
class ToolFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string digits = dir.Write("digits.txt", "123456789");
  std::string empty = dir.Write("empty.bin", "");
};

// Runs one case: its exit code, and nothing on standard output unless the
// usage screen belongs there (exit code 2).
inline void ExpectToolCase(const ToolCase& c) {
  const ProcessResult result = RunTool(c.arguments);
  std::string shown;
  for (const std::string& a : c.arguments) shown += "[" + a + "] ";
  EXPECT_EQ(result.exit_code, c.exit_code) << shown;
  if (c.exit_code != 2) {
    EXPECT_EQ(result.out, "") << shown;
  }
}

// Files of bytes i*7+3 (mod 256) just below, at and above one 10240-byte
// block and of two blocks, each checked against its CRC-32 computed here bit
// by bit: every one matches.
inline void ExpectBlockBoundariesMatch(TempDir& dir) {
  for (std::size_t size : {10239u, 10240u, 10241u, 20480u}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", ~crc);
    EXPECT_EQ(RunTool({dir.Write("block.bin", bytes), hex}).exit_code, 1) << size;
  }
}

// The usage screen's lines after the title line and the line below it.
inline std::vector<std::string> UsageLinesAfterTitle() {
  return {
      "",
      "----=[ Verwendung/Usage ]=-" + std::string(51, '-'),
      "  morvane file crc32  ->  morvane c:\\command.com 9304e476",
      "",
      "----=[ Returncode/Errorlevel ]=-" + std::string(46, '-'),
      "  0 - CRC Checksumme ist falsch oder      0 - CRC checksum wrong or the file",
      "      MORVANE.EXE existiert nicht.            MORVANE doesn't exist.",
      "  1 - CRC ist OK                          1 - CRC is OK",
      "  2 - Parameterformat stimmt nicht        2 - Wrong parameters used",
      "  3 - Zu pr\x81"
      "fende Datei existiert nicht   3 - File to check doesn't exist",
      "",
  };
}

// Splits the plain stream at CR LF; complete is false when the last line lacks one.
inline std::vector<std::string> CrLfLines(const std::string& out, bool& complete) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(out.substr(start, end - start));
  complete = start == out.size();
  return lines;
}

}  // namespace morvane::testing
