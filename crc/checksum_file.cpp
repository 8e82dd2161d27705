#include <morvane/crc/checksum_file.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/md5/md5.h>
#include <morvane/strutil/strutil.h>
#include <morvane/support/datetime.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/startup.h>

#include <charconv>
#include <string>
#include <string_view>

namespace morvane {
namespace {

constexpr std::string_view kProgramExtension = ".exe";
constexpr std::string_view kOverlayExtension = ".ovr";
constexpr std::string_view kChecksumExtension = ".xXx";
constexpr std::string_view kRule = "--------------------=[ checksum file ]=------------------";

// "$" and 8 upper-case hexadecimal digits.
std::string DollarHexText(std::uint32_t value) {
  std::string text = "$";
  text += HexText(value, 8).view();
  return text;
}

// The first directory entry of that name, of any attribute.
bool FindEntrySize(const ShortText& name, std::int64_t& size) {
  DirectorySearch search;
  FindFirst(name, kAttrAny, search);
  const bool found = SearchStatus() == 0;
  if (found) size = search.entry.size;
  FindClose(search);
  return found;
}

// The program's size: the low 32 bits read as a signed number, or -1.
std::string ProgramSizeLine(const ShortText& program) {
  std::int64_t size = 0;
  if (!FindEntrySize(program, size)) return "-1";
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, low);
  return std::string(digits, result.ptr);
}

std::string OverlaySizeLine(const ShortText& overlay) {
  std::int64_t size = 0;
  if (!FileExists(overlay) || !FindEntrySize(overlay, size)) return "-1";
  return DollarHexText(static_cast<std::uint32_t>(size));
}

}  // namespace

void WriteChecksumFile(ShortText name) {
  // A name whose extended forms would be cut at 255 characters would make the
  // writer read one file and replace another; such a name gets no checksum file.
  if (name.size() + kProgramExtension.size() > ShortText::kMaxLength) return;
  const ShortText program = name + kProgramExtension;
  const ShortText overlay = name + kOverlayExtension;

  TextFile checksum_file;
  AssignText(checksum_file, name + kChecksumExtension);
  RewriteText(checksum_file);
  if (IoResult() != kIoOk) return;

  CrcCalculator calculator(kIntegrityPolynomial);
  calculator.progress_flag = true;
  const std::uint32_t crc = calculator.FileCrc(program);
  // A turning mark that could not be shown must not keep the record from
  // being written.
  IoResult();

  try {
    WriteLine(checksum_file, DollarHexText(crc));
    WriteLine(checksum_file, ProgramSizeLine(program));
    WriteLine(checksum_file, OverlaySizeLine(overlay));
    WriteLine(checksum_file, DollarHexText(crc ^ kIntegrityMask));
    WriteText(checksum_file, "MD5 Checksum = ");
    WriteLine(checksum_file, Md5Text(Md5OfFile(program)));
    WriteLine(checksum_file, kRule);
    // Written in pieces: a long name must not cut the line at 255 characters.
    WriteText(checksum_file, "This is the checksum for the program: ");
    WriteText(checksum_file, UpperText(name));
    WriteLine(checksum_file, ".EXE!");
    WriteLine(checksum_file, "Do NOT modifiy the program itself as well as the checksum");
    WriteText(checksum_file, "file! Date and time of creation: ");
    WriteText(checksum_file, DateText());
    WriteText(checksum_file, " - ");
    WriteLine(checksum_file, TimeText());
    WriteLine(checksum_file, kRule);
    WriteLine(checksum_file, "");
    WriteLine(checksum_file, "News and updates of morvane: see the project's web page.");
  } catch (...) {
    // The digest failed part-way (a storage fault under the mapped program):
    // no error stays pending; the file releases itself on the way out.
    IoResult();
    throw;
  }
  // Errors while writing are not reported; none stays pending.
  CloseText(checksum_file);
  IoResult();
}

}  // namespace morvane
