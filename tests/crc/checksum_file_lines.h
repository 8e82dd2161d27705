#pragma once
// The lines of a checksum file as the tests read it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace morvane::testing {

// The lines of a checksum file; fails unless every line ends in CR LF.
inline std::vector<std::string> LinesOf(const std::string& path) {
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  return lines;
}

}  // namespace morvane::testing
