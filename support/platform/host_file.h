#pragma once
// The host's part of text and binary files, beside their portable buffering,
// line handling and binary blocks: the named open with its lock, whole reads
// and writes, position and size, and closing; and the test for an entry that
// the program search uses.
// A file is the platform's int (a POSIX descriptor or a Windows handle), -1
// when none. Internal to the platform.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

enum class TextOpening : unsigned char {
  kInput,   // an existing file, for reading with a shared lock
  kOutput,  // created or emptied once held, for writing with an exclusive lock
  kAppend,  // an existing file, for writing at its end with an exclusive lock
};

// Opens a named text file; returns it, or -1 with the pending I/O error set.
int OpenHostText(std::string_view name, TextOpening opening);
// Opens a named binary file: when rewrite, created or emptied once held, for
// reading and writing with an exclusive lock; otherwise an existing one with
// the access and sharing of the file-open mode. Returns it, or -1 with the
// pending I/O error set.
int OpenHostBinary(std::string_view name, bool rewrite);
// Reads up to count bytes, going on after short reads; returns the count read
// (at_end set when the end was met). A failure sets the pending I/O error (read)
// and failed.
std::size_t ReadHostFile(int file, char* buffer, std::size_t count, bool& at_end, bool& failed);
// Writes all count bytes. When report, a failure sets the pending I/O error
// (write) and returns false; a destructor's write reports nothing.
bool WriteHostFile(int file, const char* bytes, std::size_t count, bool report);
// Writes all count bytes; returns the count written. A failure sets the
// pending I/O error (write).
std::size_t WriteHostBlock(int file, const void* bytes, std::size_t count);
// Whether the position is at the end of a disk file; nullopt for a stream or
// device, where only a read can tell.
std::optional<bool> HostFileAtEnd(int file);
// The file's size in bytes; -1 with the pending I/O error set.
std::int64_t HostFileSize(int file);
// Closes; a failure sets the pending I/O error (write, as a failed close may
// lose written data). The file is -1 afterwards either way.
void CloseHostFile(int& file);
// The release of a destructor: silent, the pending I/O error left alone.
void ReleaseHostFile(int& file);
// Closes a file reopened or given another name; reports nothing. The file is
// -1 afterwards.
void DropHostFile(int& file);

// True when a directory entry of that name exists (any kind, a dangling link
// too); touches neither the pending I/O error nor the search status.
bool HostEntryExists(std::string_view name);

}  // namespace morvane
