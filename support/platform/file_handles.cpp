// The binary file's ownership, the same on every host: it releases its file
// silently when it goes out of scope, and a move hands the file over.
#include <morvane/support/platform/file.h>

#include <utility>

#include "host_file.h"

namespace morvane {

BinaryFile::~BinaryFile() {
  ReleaseHostFile(descriptor);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::exchange(other.descriptor, -1)),
      at_end(other.at_end) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    ReleaseHostFile(descriptor);
    name = std::move(other.name);
    descriptor = std::exchange(other.descriptor, -1);
    at_end = other.at_end;
  }
  return *this;
}

}  // namespace morvane
