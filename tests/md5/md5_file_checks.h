#pragma once
// What the fast and the slow tests of Md5OfFile share: random contents, and
// the check that a file whose mapping failed is left neither mapped nor open.
#include <gtest/gtest.h>
#include <morvane/md5/md5.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace morvane::testing {

inline std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

inline bool MappedInThisProcess(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

inline bool OpenInThisProcess(const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// Md5OfFile throws std::system_error (EIO) and leaves the file neither mapped
// nor open.
inline void ExpectIoErrorAfterReleasing(const std::string& path) {
  try {
    Md5OfFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::io_error);
  }
  EXPECT_FALSE(MappedInThisProcess(path));
  EXPECT_FALSE(OpenInThisProcess(path));
}

}  // namespace morvane::testing
