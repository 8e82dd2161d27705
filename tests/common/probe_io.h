#pragma once
// What tests and the probe programs they start share: bytes passed on a command
// line as hexadecimal (so any byte survives), and the probe's report file, one
// observation a line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::testing {

inline std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string Unhex(std::string_view hex) {
  auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
  return out;
}

// Splits at "\n"; a last line without one counts too.
inline std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A probe's report on a standard stream, its lines ending in "\n" (the C
// run-time of Windows writes text streams with "\r\n").
inline std::string ProbeReport(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Appends one line to the report file ("-": no report).
inline void AppendReport(const std::string& path, const std::string& line) {
  if (path == "-") return;
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace morvane::testing
