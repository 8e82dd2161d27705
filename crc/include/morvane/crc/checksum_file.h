#pragma once
// The checksum file: a twelve-line CP437 text file (CR LF line ends) beside a
// program, recording the program's CRC under the integrity polynomial, its size,
// the size of its overlay file, a masked copy of the CRC, its MD5 digest, and the
// date and time it was written.
#include <morvane/crc/crc_calculator.h>
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// CRC-32C (Castagnoli) in reflected form: a sound polynomial that is not the
// standard one, so a checksum file cannot be mistaken for a plain CRC-32 listing.
inline constexpr std::uint32_t kIntegrityPolynomial = CrcCalculator::kCastagnoliPolynomial;
// Combined by exclusive or with the program's CRC in line 4.
inline constexpr std::uint32_t kIntegrityMask = 0x4D4F5256;

// For a name without extension (e.g. C:\TOOLS\PROG), writes name + ".xXx" about
// the program name + ".exe" and the overlay name + ".ovr", showing the turning
// mark while the program is read. What the caller can rely on:
// - The record is written complete, flushed to the disk, and only then put in the
//   old one's place in one step. After any failure (a write, flush or close error,
//   an exception from the MD5 library, which passes on) the old record is there
//   byte for byte, or no file when there was none, and no temporary is left; a
//   crash leaves the old record or the complete new one (and perhaps a hidden
//   ".replacement-" temporary beside it).
// - The old record is locked exclusively before the program is read, at once or
//   not at all, and held until the new one has taken its place; the new one keeps
//   its permission bits, and its owner and group as far as this program may give
//   them.
// - Nothing happens, and no turning mark is shown, when the record cannot be
//   replaced: another program holds a lock on it, it is read-only or cannot be
//   opened for writing, it is a directory, a symbolic link (never followed) or no
//   regular file, its directory is missing or takes no new file, an I/O error is
//   pending, or the name is too long for name + ".exe" to be a short text (the
//   extended names would be cut and name other files).
// - The record describes one state of the program: when the program's identity,
//   size, or modification or change time differ between the start of the CRC pass
//   and the end of the MD5 pass (as far as the file system's times tell), no
//   record is written and the old one stays.
// Nothing is returned or reported, and no I/O error is left pending.
void WriteChecksumFile(ShortText name);

}  // namespace morvane
