/*
 * Buffered text files over a POSIX descriptor. One string serves both directions: for input,
 * position marks the next unread byte in it, and for output it gathers text until at least
 * kTextChunk bytes are pending. Opening closes whatever was open and clears this state before the
 * new descriptor is stored. Reads and writes pass TextReady first, so they do nothing while an I/O
 * error is pending, and failures are left in that pending error instead of being returned as
 * codes.
 */
#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_access.h"

namespace morvane {
namespace {

constexpr std::size_t kTextChunk = 4096;

}  // namespace

namespace {

// The destructor's close: output accepted earlier is still written, but no
// failure is reported.
void ReleaseText(TextFile& file) {
  if (file.descriptor >= 0 && file.for_output && !file.buffer.empty()) {
    // A destructor can run between a failed call and the reading of errno, so this write must not
    // change it.
    const int saved_errno = errno;
    WriteAll(file.descriptor, file.buffer.data(), file.buffer.size());
    errno = saved_errno;
  }
  ReleaseDescriptor(file.descriptor);
}

void ResetTextState(TextFile& file, bool for_output) {
  file.for_output = for_output;
  file.buffer.clear();
  file.position = 0;
  file.at_end = false;
}

// Writes the pending output; returns false on failure (code set).
bool FlushText(TextFile& file) {
  if (file.buffer.empty()) return true;
  const int error = WriteAll(file.descriptor, file.buffer.data(), file.buffer.size());
  // Cleared on failure too, so the closing flush does not write the same bytes a second time.
  file.buffer.clear();
  if (error != 0) {
    SetIoError(DosCodeFromErrno(error, IoOperation::kWrite));
    return false;
  }
  return true;
}

// Reads the next chunk behind what is buffered; false at the end or on failure.
bool FillText(TextFile& file) {
  if (file.at_end) return false;
  // Drops what was consumed and moves an unfinished line to the front. With position 4090 in 4096
  // bytes, 6 are kept, the buffer grows to 4102, and a read of 100 trims it to 106.
  file.buffer.erase(0, file.position);
  file.position = 0;
  const std::size_t kept = file.buffer.size();
  file.buffer.resize(kept + kTextChunk);
  int error = 0;
  const std::size_t got =
      ReadFully(file.descriptor, file.buffer.data() + kept, kTextChunk, file.at_end, error);
  file.buffer.resize(kept + got);
  if (error != 0) {
    SetIoError(DosCodeFromErrno(error, IoOperation::kRead));
    // A failed read ends the input, so later calls do not try the descriptor again.
    file.at_end = true;
  }
  // Bytes that arrived before a failure still count, so this can be true with an error pending.
  return got > 0;
}

void CloseTextDescriptor(TextFile& file) {
  if (file.for_output) FlushText(file);  // output accepted earlier is never dropped
  CloseDescriptor(file.descriptor, true);
  ResetTextState(file, false);
}

bool TextReady(TextFile& file, bool for_output) {
  // The pending error is left as it is, so the first failure is the one the caller sees.
  if (IoErrorPending()) return false;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return false;
  }
  if (file.for_output != for_output) {
    SetIoError(for_output ? kIoNotOpenForOutput : kIoNotOpenForInput);
    return false;
  }
  return true;
}

}  // namespace

TextFile::~TextFile() {
  ReleaseText(*this);
}

// The descriptor of the source becomes -1, so just one object closes the file and writes its
// pending output.
TextFile::TextFile(TextFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::exchange(other.descriptor, -1)),
      for_output(other.for_output),
      buffer(std::move(other.buffer)),
      position(other.position),
      at_end(other.at_end) {
  other.buffer.clear();
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  // Without this test, assigning a file to itself would close its own descriptor.
  if (this != &other) {
    ReleaseText(*this);
    name = std::move(other.name);
    descriptor = std::exchange(other.descriptor, -1);
    for_output = other.for_output;
    buffer = std::move(other.buffer);
    other.buffer.clear();
    position = other.position;
    at_end = other.at_end;
  }
  return *this;
}

// Closes an open file even while an error is pending; the new name is not used until the file is
// opened.
void AssignText(TextFile& file, std::string_view name) {
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  file.name = std::string(name);
  ResetTextState(file, false);
}

void ResetText(TextFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, false);
  file.descriptor = OpenWithLock(file.name, O_RDONLY, false, false);
}

void RewriteText(TextFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, true);
  file.descriptor = OpenWithLock(file.name, O_WRONLY | O_CREAT, true, true);
}

// Without O_CREAT in the flags, a missing file is not asked to be created.
void AppendText(TextFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, true);
  file.descriptor = OpenWithLock(file.name, O_WRONLY, true, false);
  // The position is moved once, here; later writes follow on from it. What cannot seek, such as a
  // pipe, is refused.
  if (file.descriptor >= 0 && sys.lseek(file.descriptor, 0, SEEK_END) < 0) {
    // errno is turned into a code before the close, which could change it.
    SetIoError(DosCodeFromErrno(errno));
    CloseDescriptor(file.descriptor, false);
  }
}

// Fills the buffer until a line feed turns up, so a line may be longer than a chunk. "ab\r\ncd"
// gives "ab", then "cd", then false with an empty line.
bool ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!TextReady(file, false)) return false;
  for (;;) {
    // Starts from position again after each fill, because FillText moves the unread bytes to the
    // front.
    const std::size_t end = file.buffer.find('\n', file.position);
    if (end != std::string::npos) {
      line.assign(file.buffer, file.position, end - file.position);
      file.position = end + 1;
      break;
    }
    if (!FillText(file)) {
      if (IoErrorPending() || file.position >= file.buffer.size()) return false;
      line.assign(file.buffer, file.position);  // a last line without a line end
      file.position = file.buffer.size();
      break;
    }
  }
  // One carriage return is dropped at most: "a\r\r\n" gives "a\r".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Success here may only mean that the text was buffered; a write failure can show up in a later
// write or in the close.
void WriteText(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

void WriteLine(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  file.buffer.append("\r\n");
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

// True on an error as well, so a loop that reads until the end stops. It may read a chunk to find
// out, which stays buffered for ReadLine.
bool EndOfText(TextFile& file) {
  if (!TextReady(file, false)) return true;
  if (file.position < file.buffer.size()) return false;
  return !FillText(file);
}

// Closes even with an error pending; only the complaint about a file that is not open gives way to
// an earlier error.
void CloseText(TextFile& file) {
  if (file.descriptor >= 0) {
    CloseTextDescriptor(file);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

}  // namespace morvane
