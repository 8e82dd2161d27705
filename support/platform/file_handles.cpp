// The ownership of the binary file, a saved directory, a mapped file and an
// opened terminal, the same on every host: each releases what it holds when it
// goes out of scope (the saved directory also becomes current again), and a
// move hands it over.
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/terminal_device.h>

#include <utility>

#include "host_file.h"
#include "terminal_host.h"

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

// A directory saved before is restored when the saved one is replaced.
SavedDirectory::SavedDirectory(SavedDirectory&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)) {}

SavedDirectory& SavedDirectory::operator=(SavedDirectory&& other) noexcept {
  if (this != &other) {
    SavedDirectory restored(std::move(*this));
    descriptor = std::exchange(other.descriptor, -1);
  }
  return *this;
}

// The mapping held before is released when the mapped file is replaced.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)),
      size(std::exchange(other.size, 0)),
      view(std::exchange(other.view, nullptr)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    MappedFile released(std::move(*this));
    descriptor = std::exchange(other.descriptor, -1);
    size = std::exchange(other.size, 0);
    view = std::exchange(other.view, nullptr);
  }
  return *this;
}

// The terminal held before is closed when the opened terminal is replaced.
OpenedTerminal::~OpenedTerminal() {
  ReleaseTerminal(handle_);
}

OpenedTerminal& OpenedTerminal::operator=(OpenedTerminal&& other) noexcept {
  if (this != &other) {
    ReleaseTerminal(handle_);
    handle_ = other.Release();
  }
  return *this;
}

TerminalHandle OpenedTerminal::Release() {
  const TerminalHandle released = handle_;
  handle_ = TerminalHandle{};
  return released;
}

}  // namespace morvane
