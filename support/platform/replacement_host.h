#pragma once
// The host's part of replacing a file whole, beside the portable order of its
// steps (replacement.cpp): holding the old file, the temporary beside it, and
// putting the temporary in place. Internal to the platform.
#include <morvane/support/platform/replacement.h>

#include <cstdint>
#include <string>

namespace morvane {

// The separator that ends a host path naming a directory ('/' or '\').
extern const char kHostPathSeparator;

// What the old file passes on to its replacement besides the contents: POSIX
// its owner, group and permission bits; Windows nothing (the system's
// replacement keeps attributes and security).
struct OldFileSettings {
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;
};

// Holds the existing file at file.target (file.held, its identity), refusing it
// to other programs; true with nothing held when there is no file. False when
// it must not be replaced.
bool HoldReplacedFile(ReplacementFile& file, OldFileSettings& settings);
// Creates the temporary beside the target under a hidden name of its own
// (file.contents, file.temporary).
bool CreateReplacementTemporary(ReplacementFile& file);
// Gives the temporary what the held old file passes on.
bool PassOnOldFileSettings(const ReplacementFile& file, const OldFileSettings& settings);
// Flushes the new contents to the disk.
bool FlushReplacementToDisk(int contents);
// Closes the new contents; false when closing reports a (delayed write) error.
// The file is closed either way.
bool CloseReplacementContents(int contents);
// Puts the temporary in place: over the held file, or where no file is.
bool PutReplacementInPlace(ReplacementFile& file);
// What follows a replacement put in place (it has happened whatever this does).
void SettleReplacement(const ReplacementFile& file);
// Closes without a word; the file is -1 afterwards.
void CloseReplacementQuietly(int& file);
void RemoveReplacementTemporary(const std::string& temporary);

}  // namespace morvane
