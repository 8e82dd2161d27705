#pragma once
// Binary and text files, the process-wide file-open mode, and the file and
// directory operations that go through the pending I/O error. Every operation
// does nothing while an I/O error is pending, except closing, which always
// releases the descriptor and its lock.
//
// Files are move-only owners: one still open when it goes out of scope is
// released silently (pending text output written, descriptor and lock freed,
// the pending I/O error neither set nor cleared, nothing thrown). A file closed
// explicitly or moved from releases nothing more, and the standard descriptors
// 0 to 2 are never closed this way.
#include <morvane/support/platform/attributes.h>  // FileAttributes, kept for callers

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// File-open modes:
//   0  read access, others may read (shared lock)
//   2  read and write access, others may do nothing (exclusive lock; initial)
//   64 read access, others may read and write (shared lock)
// POSIX emulates the sharing with flock: a lock that cannot be had fails at once
// with code 5. Other values: the low two bits choose the access (0 read, 1 write,
// 2 read and write); read access takes a shared lock, any write access an
// exclusive one. Windows has the sharing itself (CreateFileW's share flags; a
// sharing violation is 5), and bits 4 to 6 choose it for other values (1 deny
// all, 2 deny write, 3 deny read, 4 deny none; 0 as modes 0 and 2 do).
enum FileOpenModes : std::uint8_t {
  kOpenReadShareRead = 0,
  kOpenReadWriteExclusive = 2,
  kOpenReadShareAll = 64,
};
std::uint8_t FileOpenMode();
void SetFileOpenMode(std::uint8_t mode);

// Sets the file-open mode for its life; the previous one is back when it goes
// out of scope, also when an exception passes.
class ScopedFileOpenMode {
 public:
  explicit ScopedFileOpenMode(std::uint8_t mode) : previous_(FileOpenMode()) {
    SetFileOpenMode(mode);
  }
  ~ScopedFileOpenMode() { SetFileOpenMode(previous_); }
  ScopedFileOpenMode(const ScopedFileOpenMode&) = delete;
  ScopedFileOpenMode& operator=(const ScopedFileOpenMode&) = delete;

 private:
  std::uint8_t previous_;
};

struct BinaryFile {
  std::string name;     // CP437, as bound
  int descriptor = -1;  // POSIX: a descriptor; Windows: a handle (they fit 32 bits)
  bool at_end = false;  // a read met the end (for streams that cannot tell their size)

  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
};
// Binds the file to a name (an open file is closed first).
void AssignFile(BinaryFile& file, std::string_view name);
// Opens for reading in the current file-open mode (mode 2: reading and writing),
// with its lock. A directory fails with code 5; an open file is reopened.
void ResetFile(BinaryFile& file);
// Creates (or empties) the file and opens it for reading and writing with an
// exclusive lock; a file another program holds is refused (5) before anything
// of it is lost.
void RewriteFile(BinaryFile& file);
// Reads up to count bytes; returns the number actually read (short at the end;
// a failure sets 100 and returns what was read before it).
std::size_t BlockRead(BinaryFile& file, void* buffer, std::size_t count);
std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count);
// True at the end of the file, and while an error is pending or the file is not
// open (so a read loop always ends).
bool EndOfFile(BinaryFile& file);
std::int64_t FileSize(BinaryFile& file);  // -1 on failure
// Releases the descriptor and its lock, even while an error is pending.
void CloseFile(BinaryFile& file);

// Text files: CP437 bytes, CR LF line ends on writing; reading accepts CR LF or
// LF. Reading takes a shared lock, writing an exclusive one.
struct TextFile {
  std::string name;
  int descriptor = -1;
  bool for_output = false;
  std::string buffer;  // read-ahead or pending output
  std::size_t position = 0;
  bool at_end = false;

  TextFile() = default;
  ~TextFile();
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
};
void AssignText(TextFile& file, std::string_view name);
void ResetText(TextFile& file);    // open for reading
void RewriteText(TextFile& file);  // create for writing
void AppendText(TextFile& file);   // open for writing at the end
// Reads one line without its line end; false at end of file or on error.
bool ReadLine(TextFile& file, std::string& line);
void WriteText(TextFile& file, std::string_view text);
void WriteLine(TextFile& file, std::string_view text);  // text + CR LF
bool EndOfText(TextFile& file);
void CloseText(TextFile& file);

// Named operations; failures set the pending I/O error and leave the search
// status alone.
// A read-only entry (owner's write bit clear) is refused with 5, as on Windows;
// so is a file another program holds with a lock (removal_lock.h).
void EraseFile(std::string_view name);
// Never replaces an existing entry (5); a file another program holds with a lock
// is not renamed (5).
void RenameFile(std::string_view from, std::string_view to);
void MakeDirectory(std::string_view name);  // an existing entry: 5
// A directory that is not empty: 5; the current directory: 16.
void RemoveDirectory(std::string_view name);
void ChangeDirectory(std::string_view name);  // the empty name changes nothing
}  // namespace morvane
