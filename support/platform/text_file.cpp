/*
 * Buffered text files over the host's file calls, which take the descriptor and do the actual
 * reading and writing. The three ways of opening share OpenText, which closes the old file, clears
 * the state and sets the direction. After that a single string holds either unread input, from
 * position on, or output not yet written. TextReady stands before each read and write and refuses
 * a pending error, a closed file or the wrong direction.
 */
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <utility>

#include "host_file.h"

namespace morvane {
namespace {

constexpr std::size_t kTextChunk = 4096;

// The destructor's close: output accepted earlier is still written, but no
// failure is reported.
void ReleaseText(TextFile& file) {
  if (file.descriptor == -1) return;
  if (file.for_output && !file.buffer.empty())
    WriteHostFile(file.descriptor, file.buffer.data(), file.buffer.size(), false);
  ReleaseHostFile(file.descriptor);
  // Nothing written here may stay behind as pending output.
  file.buffer.clear();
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
  const bool written = WriteHostFile(file.descriptor, file.buffer.data(), file.buffer.size(), true);
  // Emptied whether or not the write succeeded, so that no later flush repeats these bytes.
  file.buffer.clear();
  return written;
}

// Reads the next chunk behind what is buffered; false at the end or on failure.
bool FillText(TextFile& file) {
  if (file.at_end) return false;
  // Only unread bytes stay. With 10 bytes buffered and position 7, 3 move to the front and the new
  // chunk is read in behind them.
  file.buffer.erase(0, file.position);
  file.position = 0;
  const std::size_t kept = file.buffer.size();
  file.buffer.resize(kept + kTextChunk);
  bool failed = false;
  const std::size_t got =
      ReadHostFile(file.descriptor, file.buffer.data() + kept, kTextChunk, file.at_end, failed);
  // Cuts off the part of the chunk that the read did not fill.
  file.buffer.resize(kept + got);
  // Stops further reads after a failure; what is already buffered remains.
  if (failed) file.at_end = true;
  return got > 0;
}

void CloseTextFile(TextFile& file) {
  if (file.for_output) FlushText(file);  // output accepted earlier is never dropped
  CloseHostFile(file.descriptor);
  ResetTextState(file, false);
}

bool TextReady(TextFile& file, bool for_output) {
  if (IoErrorPending()) return false;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return false;
  }
  // The code names the direction the caller wanted, not the one the file has.
  if (file.for_output != for_output) {
    SetIoError(for_output ? kIoNotOpenForOutput : kIoNotOpenForInput);
    return false;
  }
  return true;
}

void OpenText(TextFile& file, TextOpening opening) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) CloseTextFile(file);
  // Both rewriting and appending count as output; they differ only in what OpenHostText is told.
  ResetTextState(file, opening != TextOpening::kInput);
  file.descriptor = OpenHostText(file.name, opening);
}

}  // namespace

TextFile::~TextFile() {
  ReleaseText(*this);
}

// Takes over the descriptor and leaves -1 behind, so the source's destructor has nothing to write
// or close.
TextFile::TextFile(TextFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::exchange(other.descriptor, -1)),
      for_output(other.for_output),
      buffer(std::move(other.buffer)),
      position(other.position),
      at_end(other.at_end) {
  // A moved-from string may hold anything, so it is emptied explicitly.
  other.buffer.clear();
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    // The target's own pending output has to go out before its descriptor and buffer are replaced.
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

void AssignText(TextFile& file, std::string_view name) {
  if (file.descriptor != -1) CloseTextFile(file);
  // Makes a copy, so the caller's text need not outlive the call.
  file.name = std::string(name);
  ResetTextState(file, false);
}

void ResetText(TextFile& file) {
  OpenText(file, TextOpening::kInput);
}

void RewriteText(TextFile& file) {
  OpenText(file, TextOpening::kOutput);
}

void AppendText(TextFile& file) {
  OpenText(file, TextOpening::kAppend);
}

// Returns false at the end of the input or on an error, with the line empty. An empty line in the
// file gives true, so callers must test the result and not the text.
bool ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!TextReady(file, false)) return false;
  for (;;) {
    const std::size_t end = file.buffer.find('\n', file.position);
    if (end != std::string::npos) {
      line.assign(file.buffer, file.position, end - file.position);
      file.position = end + 1;
      break;
    }
    if (!FillText(file)) {
      // An unfinished line is withheld when reading failed, since its rest is unknown.
      if (IoErrorPending() || file.position >= file.buffer.size()) return false;
      line.assign(file.buffer, file.position);  // a last line without a line end
      file.position = file.buffer.size();
      break;
    }
  }
  // Accepts both line ends: "x\r\n" and "x\n" give "x".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void WriteText(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  // The whole buffer goes out at once: 4000 pending bytes and 200 new ones make one write of 4200.
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

// The line end is a carriage return and line feed on every host.
void WriteLine(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  file.buffer.append("\r\n");
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

// Answers from the buffer if it can; otherwise it has to read, which can wait on a terminal or
// pipe.
bool EndOfText(TextFile& file) {
  if (!TextReady(file, false)) return true;
  if (file.position < file.buffer.size()) return false;
  return !FillText(file);
}

void CloseText(TextFile& file) {
  if (file.descriptor != -1) {
    CloseTextFile(file);
  } else if (!IoErrorPending()) {
    // Reported only when no earlier error would be replaced.
    SetIoError(kIoFileNotOpen);
  }
}

}  // namespace morvane
