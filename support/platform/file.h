#pragma once
// Binary and text files, the process-wide file-open mode, and the file and
// directory operations that go through the pending I/O error. Every operation
// does nothing while an I/O error is pending, except closing, which always
// releases the descriptor and its lock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// File-open modes (Windows sharing emulated with flock):
//   0  read access, others may read (shared lock)
//   2  read and write access, others may do nothing (exclusive lock; initial)
//   64 read access, others may read and write (shared lock)
// A lock that cannot be had fails at once with code 5.
enum FileOpenModes : std::uint8_t {
  kOpenReadShareRead = 0,
  kOpenReadWriteExclusive = 2,
  kOpenReadShareAll = 64,
};
std::uint8_t FileOpenMode();
void SetFileOpenMode(std::uint8_t mode);

struct BinaryFile {
  std::string name;  // CP437, as bound
  int descriptor = -1;
  bool at_end = false;
};
void AssignFile(BinaryFile& file, std::string_view name);
// Opens for reading in the current file-open mode (mode 2: reading and writing).
// A directory fails with code 5.
void ResetFile(BinaryFile& file);
// Creates (or empties) the file and opens it for writing.
void RewriteFile(BinaryFile& file);
// Reads up to count bytes; returns the number actually read (short at the end).
std::size_t BlockRead(BinaryFile& file, void* buffer, std::size_t count);
std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count);
bool EndOfFile(BinaryFile& file);
std::int64_t FileSize(BinaryFile& file);  // -1 on failure
void CloseFile(BinaryFile& file);

// Text files: CP437 bytes, CR LF line ends on writing; reading accepts CR LF or LF.
struct TextFile {
  std::string name;
  int descriptor = -1;
  bool for_output = false;
  std::string buffer;  // read-ahead or pending output
  std::size_t position = 0;
  bool at_end = false;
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

// Attribute bits of directory entries.
enum FileAttributes : std::uint8_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrVolumeLabel = 8,
  kAttrDirectory = 16,
  kAttrArchive = 32,
  kAttrAny = 63,
};

// Named operations; failures set the pending I/O error (these do not touch the
// search status, except SetFileAttributes, which leaves it as Windows would).
void EraseFile(std::string_view name);
void RenameFile(std::string_view from, std::string_view to);
void MakeDirectory(std::string_view name);
void RemoveDirectory(std::string_view name);
void ChangeDirectory(std::string_view name);
// Attributes of a named entry; sets the search status (0 or the DOS code).
std::uint8_t GetFileAttributes(std::string_view name);
// Only the read-only bit has a host meaning (the owner's write bit).
void SetFileAttributes(std::string_view name, std::uint8_t attributes);

}  // namespace morvane
