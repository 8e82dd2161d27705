#pragma once
#include <string>

// One line per check: a CRC-32C of memory, the CRC-32 and MD5 of the file, a
// text cut at 255 bytes.
std::string ConsumerReport(const std::string& file);
