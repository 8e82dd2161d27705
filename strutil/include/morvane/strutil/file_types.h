#pragma once
// File-type classes by extension.
// True when the extension of the name (after the last "." of the part behind the
// last "\", "/" or the drive's ":") begins with one of the class's entries,
// ignoring case. Only the name is looked at, never the file.
#include <morvane/strutil/short_text.h>

namespace morvane {

bool IsScriptFile(const ShortText& name);
bool IsMediaFile(const ShortText& name);
bool IsProgramFile(const ShortText& name);
bool IsDocumentFile(const ShortText& name);
bool IsSourceFile(const ShortText& name);

}  // namespace morvane
