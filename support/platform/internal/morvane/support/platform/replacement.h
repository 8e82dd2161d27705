#pragma once
// Replacing a file whole, so that nothing of the old one is lost on the way: the
// new contents are written to a temporary beside it, flushed to the disk, and put
// in the old one's place in one step. Until then the old file is untouched and
// held with an exclusive lock; any failure removes the temporary and leaves the
// old file as it was (or no file, when there was none). A crash leaves the old
// file or the complete new one (and perhaps a hidden temporary beside them).
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

struct ReplacementFile {
  std::string target;     // host path of the file replaced
  std::string temporary;  // host path of the new contents, while they are not in place
  int held = -1;          // the old file, locked; -1 when there was none
  int contents = -1;      // the temporary, open for writing
  std::uint64_t held_device = 0;
  std::uint64_t held_inode = 0;
  int write_error = 0;  // errno of the first write that failed

  ReplacementFile() = default;
  ~ReplacementFile();  // abandons a replacement not committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
};

// Begins replacing the named file (or creating it). The old file is locked
// exclusively at once or not at all, and is refused when another program holds a
// lock on it, when it is read-only (owner's write bit clear) or cannot be opened
// for writing, and when it is a directory, a symbolic link or no regular file.
// The temporary gets the old file's permission bits and, as far as this program
// may give them, its owner and group (a new file the usual ones).
// False, with nothing changed, when the replacement cannot begin (also for a
// missing directory or one where no file can be created).
bool BeginReplacement(std::string_view name, ReplacementFile& file);
// Appends to the new contents; a failure is kept and makes the commit fail.
void WriteReplacement(ReplacementFile& file, std::string_view bytes);
// Flushes the new contents to the disk, closes them and puts them in the old
// file's place (a file that was not there is not replaced when one appeared
// meanwhile); then releases the old file. False when any step failed: the
// temporary is removed and the old file stays as it was.
bool CommitReplacement(ReplacementFile& file);
// Removes the temporary and releases the old file, which stays as it was.
void AbandonReplacement(ReplacementFile& file);

}  // namespace morvane
