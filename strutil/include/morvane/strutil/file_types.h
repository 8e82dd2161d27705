#pragma once
// File-type classes by extension.
// True when the extension of the name (after the last "." of the part behind the
// last "\", "/" or the drive's ":") begins with one of the class's entries,
// ignoring case. Only the name is looked at, never the file.
#include <morvane/strutil/short_text.h>

#include <cstddef>
#include <string_view>

namespace morvane {

// Where a path's file name and extension begin, by the rule the classes and
// the path helpers share, the path grammar's DriveRule::kFirstColon
// (<morvane/support/platform/path_grammar.h>): "\" and "/" both separate; the
// directory part runs to the first ":" (a drive prefix wherever that ":"
// stands) and to the last separator; the extension runs from the file name's
// last "." to the end. The platform reads a drive differently (kSecondPlace:
// only a ":" in second place), on purpose: it turns names into host paths,
// these rules only take texts apart.
struct FileNameBounds {
  std::size_t after_drive = 0;      // just past the first ":"; 0 when there is none
  std::size_t name_start = 0;       // the file name's first character
  std::size_t extension_start = 0;  // the extension's "."; the path's length without one
};
FileNameBounds LocateFileName(std::string_view path);

bool IsScriptFile(const ShortText& name);
bool IsMediaFile(const ShortText& name);
bool IsProgramFile(const ShortText& name);
bool IsDocumentFile(const ShortText& name);
bool IsSourceFile(const ShortText& name);

}  // namespace morvane
