#pragma once
// The checksum file: a twelve-line CP437 text file (CR LF line ends) beside a
// program, recording the program's CRC under the integrity polynomial, its size,
// the size of its overlay file, a masked copy of the CRC, its MD5 digest, and the
// date and time it was written.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// CRC-32C (Castagnoli) in reflected form: a sound polynomial that is not the
// standard one, so a checksum file cannot be mistaken for a plain CRC-32 listing.
inline constexpr std::uint32_t kIntegrityPolynomial = 0x82F63B78;
// Combined by exclusive or with the program's CRC in line 4.
inline constexpr std::uint32_t kIntegrityMask = 0x4D4F5256;

// For a name without extension (e.g. C:\TOOLS\PROG), writes name + ".xXx" about
// the program name + ".exe" and the overlay name + ".ovr". Shows the turning mark
// while the program is read. Returns silently, writing and showing nothing, when
// the checksum file cannot be created, and also when the name is too long for
// name + ".exe" to be a short text (the extended names would otherwise be cut and
// name other files). An exception from the MD5 library passes on after the
// checksum file is closed.
void WriteChecksumFile(ShortText name);

}  // namespace morvane
