#pragma once
// File, directory and disk helpers over the platform layer's shared state: the
// pending I/O error, the search status, the file-open mode and binary files.
// Failures are answered through results, never by messages.
#include <morvane/strutil/short_text.h>
#include <morvane/support/platform/file.h>

#include <cstdint>

namespace morvane {

// True when the directory can be made current; `directory` then holds its full
// path in drive form ("C:\work", "C:\" for the root); the empty name stands for
// the current directory. The current directory is restored by descriptor.
bool DirectoryExists(ShortText& directory);
// Opens `file` for reading in mode 0 (others may read), falling back to mode 64
// (others may read and write). On success the file stays open for the caller.
// The file-open mode is restored and no I/O error is left pending.
bool OpenForReading(BinaryFile& file, const ShortText& name);
// Clears the entry's attributes (read-only, hidden, system) and deletes it.
// Returns the I/O result: 0, or the DOS code (2 missing, 5 access denied). A file
// another program holds with a lock, in any file-open mode, is refused with 5 and
// keeps its attributes; programs that take no lock are not seen.
std::uint16_t DeleteFileForced(const ShortText& name);
// True when both files have the same, non-empty contents (compared in 8192-byte
// blocks). Opens in the current file-open mode: in mode 2 a file cannot be
// compared with itself. A read failure gives false and leaves its I/O error
// pending.
bool FilesEqual(const ShortText& first, const ShortText& second);
// Creates every level of the path ("C:\A\B": "C:", "C:\A", "C:\A\B"); levels
// that exist already or cannot be made are passed over. Leaves no I/O error.
void MakeDirectoryPath(const ShortText& path);

// "RHSVDA", bit 0 first, "-" for each bit that is clear ("R----A" for 33).
ShortText AttributeText(std::uint8_t attributes);

// The first three characters of the current directory ("C:\").
ShortText CurrentDriveRoot();
// The drive letter's number (A = 1, C = 3); 0 when below 1.
std::uint16_t CurrentDriveNumber();
// The current directory; a drive root is shown as "C:\Root".
ShortText CurrentDirectoryName();

// Free and total kilobytes of the current drive, rounded up; 0 when the drive
// cannot be asked; 2147483647 when the count does not fit.
std::int32_t DiskFreeKB();
std::int32_t DiskSizeKB();
// Free heap kilobytes, kept to 16 bits (64 MB or more reads modulo 65536).
std::uint16_t FreeMemoryKB();
// The drive's volume label, or "No Label" (always so on this platform, whose
// directory searches give no volume-label entries).
ShortText VolumeLabel(char drive_letter);

// Bits 0 to 15 of a 16-bit value; higher bit numbers test false and change
// nothing.
bool BitIsSet(std::uint16_t value, std::uint8_t bit);
void SetBit(std::uint16_t& value, std::uint8_t bit);
void ClearBit(std::uint16_t& value, std::uint8_t bit);

std::int32_t MaxOf(std::int32_t a, std::int32_t b);

// Display-adapter tests of the video BIOS; there is none here, so both are false.
bool VgaPresent();
bool EgaPresent();

}  // namespace morvane
