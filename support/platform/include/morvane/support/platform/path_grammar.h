#pragma once
// The grammar of DOS path texts (CP437 bytes), one place for every caller: "\"
// and "/" both separate, a drive prefix ends in ":", the file name is the last
// component. Pure text work, no system call.
#include <cstddef>
#include <string_view>

namespace morvane {

bool IsPathSeparator(char c);
bool HasPathSeparator(std::string_view text);

// The two readings of a drive prefix, each kept by its callers on purpose.
// kSecondPlace: a drive only where the second character is ":" ("C:", "d:RUN");
//   a ":" further on belongs to a name. Names turned into host paths, the
//   directory search and the tool read it so.
// kFirstColon: the drive part runs to the first ":" wherever it stands
//   ("AB:RUN.BAT" names "RUN.BAT"). Texts only taken apart read it so: path
//   splitting and the file-type classes.
enum class DriveRule { kSecondPlace, kFirstColon };

// Just past the drive prefix's ":"; 0 when the path has none.
std::size_t DriveEnd(std::string_view path, DriveRule rule);

// Where the file name (the last component) begins; the directory part is all
// before it, its last separator or the drive's ":" included. The rules differ
// once more: kSecondPlace begins the name after the last separator, and after
// the drive only in a path without one ("\:RUN" names ":RUN"); kFirstColon
// after the last separator or the drive, whichever stands later ("X\Y:RUN"
// names "RUN").
std::size_t FileNameStart(std::string_view path, DriveRule rule);

}  // namespace morvane
