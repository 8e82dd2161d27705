/*
 * Exercises the CRC, MD5 and short text code in turn and gathers one line of text per result. The
 * file is read separately for its CRC and its MD5.
 */
#include "checks.h"

#include <morvane/crc/crc_calculator.h>
#include <morvane/md5/md5.h>
#include <morvane/strutil/short_text.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Eight digits with leading zeros, plus the terminating null, fill the nine bytes.
std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

std::string ConsumerReport(const std::string& file) {
  // CRC-32C (Castagnoli, reflected 0x82F63B78) rather than the standard polynomial.
  const morvane::CrcCalculator castagnoli(0x82F63B78);
  const std::string nine = "123456789";
  std::string report =
      "crc32c 123456789: " + Hex8(castagnoli.MemoryCrc(nine.data(), nine.size())) + "\n";

  morvane::CrcCalculator standard;
  report += "crc32 file: " + Hex8(standard.FileCrc(morvane::ShortText(file))) + "\n";
  report += "md5 file: " + morvane::Md5Text(morvane::Md5OfFile(file)) + "\n";

  morvane::ShortText text("morvane ");
  // 8 + 300 = 308 bytes are offered, so the size reported below shows the cut at 255.
  text += std::string(300, '-');
  report += "short text: " + std::to_string(text.size()) + " bytes\n";
  return report;
}
