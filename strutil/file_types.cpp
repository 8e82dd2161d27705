// File-type classes by the extension of a name.
#include <morvane/strutil/file_types.h>
#include <morvane/strutil/letter_case.h>
#include <morvane/support/platform/path_grammar.h>

#include <algorithm>
#include <span>
#include <string_view>

namespace morvane {
namespace {

// Sorts file names into classes by comparing the upper-cased extension with lists of extension
// beginnings. Each class test hands its own list to one shared check, which gets the extension
// through ExtensionOf, and that finds the dot with LocateFileName. The lists are independent, so a
// name can fall into several classes or none. Entries must be upper case, because the comparison
// itself is exact.
constexpr std::string_view kScriptExtensions[] = {"BAT", "INI", "HT",  "SHT", "VBS", "CS",  "JS",
                                                  "ASP", "LYS", "FCH", "WSH", "WBT", "PIF", "SHS",
                                                  "XML", "VBA", "VBE", "WSF", "WSC", "CAB"};
constexpr std::string_view kMediaExtensions[] = {"GIF", "TIF", "JPG", "AVI", "MPG",
                                                 "MPE", "ASF", "ICO", "WMV", "MPA"};
constexpr std::string_view kProgramExtensions[] = {"EXE", "COM", "OV",  "SYS", "BIN", "IMG",
                                                   "PAR", "SRC", "BOO", "BOT", "DLL", "DRV",
                                                   "VDX", "DOS", "OBJ", "HLP", "LNK", "SCR"};
constexpr std::string_view kDocumentExtensions[] = {"DOC", "DOT", "XL", "TXT", "RTF", "DAT", "MDB"};
// "SRC" is in the program list as well, so "x.src" belongs to both classes.
constexpr std::string_view kSourceExtensions[] = {"ASM", "A86", "DEB", "SRC",
                                                  "DIS", "INC", "MAC", "PAS"};

// The upper-cased extension without its dot ("" when the file name has none).
ShortText ExtensionOf(const ShortText& name) {
  ShortText upper = UpperText(name);
  // The view points into `upper`, which has to outlive it.
  std::string_view extension = upper.view().substr(LocateFileName(upper.view()).extension_start);
  // Without this, substr(1) would throw on an empty view; a name ending in "." passes and still
  // gives the empty text.
  if (extension.empty()) return ShortText();
  return ShortText(extension.substr(1));
}

// Entries are beginnings: "HT" covers ".HTM" and ".HTML".
bool ExtensionBeginsWithAny(const ShortText& name, std::span<const std::string_view> entries) {
  ShortText extension = ExtensionOf(name);
  return std::any_of(entries.begin(), entries.end(), [&extension](std::string_view entry) {
    // No entry is empty, so an empty extension matches none.
    return extension.view().starts_with(entry);
  });
}

}  // namespace

FileNameBounds LocateFileName(std::string_view path) {
  FileNameBounds bounds;
  bounds.after_drive = DriveEnd(path, DriveRule::kFirstColon);
  bounds.name_start = FileNameStart(path, DriveRule::kFirstColon);
  // Searching only the file name keeps a directory's dot from counting. The result is relative to
  // the name, hence the sum below: "C:\a.b\c.txt" gives 7 + 1 = 8.
  std::size_t dot = path.substr(bounds.name_start).rfind('.');
  bounds.extension_start = dot == std::string_view::npos ? path.size() : bounds.name_start + dot;
  return bounds;
}

bool IsScriptFile(const ShortText& name) {
  return ExtensionBeginsWithAny(name, kScriptExtensions);
}
bool IsMediaFile(const ShortText& name) {
  return ExtensionBeginsWithAny(name, kMediaExtensions);
}
bool IsProgramFile(const ShortText& name) {
  return ExtensionBeginsWithAny(name, kProgramExtensions);
}
bool IsDocumentFile(const ShortText& name) {
  return ExtensionBeginsWithAny(name, kDocumentExtensions);
}
bool IsSourceFile(const ShortText& name) {
  return ExtensionBeginsWithAny(name, kSourceExtensions);
}

}  // namespace morvane
