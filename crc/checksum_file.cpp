#include <morvane/crc/checksum_file.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/md5/md5.h>
#include <morvane/strutil/strutil.h>
#include <morvane/support/datetime.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/file_state.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/replacement.h>
#include <morvane/support/startup.h>

#include <charconv>
#include <optional>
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

// The program's size: the low 32 bits read as a signed number.
std::string ProgramSizeLine(std::int64_t size) {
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

  // The old record stays untouched, and locked, until the new one is complete on
  // the disk and takes its place; leaving early (a failure, an exception from the
  // digest) removes what was begun.
  ReplacementFile checksum_file;
  // While an I/O error is pending no file is created, as by any file operation.
  if (IoResult() != kIoOk || !BeginReplacement(name + kChecksumExtension, checksum_file)) return;

  // The record describes one state of the program: the program read by both
  // passes must be the one that was there before the first began.
  const std::optional<FileState> program_before = StateOfNamedFile(program);
  CrcCalculator calculator(kIntegrityPolynomial);
  calculator.progress_flag = true;
  const std::uint32_t crc = calculator.FileCrc(program);
  // A turning mark that could not be shown must not keep the record from
  // being written.
  IoResult();
  // A program that cannot be opened gets the record that says so (the failure
  // value, the digest of nothing). One that was opened gets a record only when
  // it was read whole, its entry found and its digest made: a read that broke
  // off, a size of another file or the digest of nothing beside a real CRC
  // would describe other bytes.
  const bool read_whole = calculator.LastReadComplete();
  if (!read_whole && crc != CrcCalculator::kFailureValue) return;
  std::int64_t program_size = 0;
  const bool size_found = FindEntrySize(program, program_size);
  if (read_whole && !size_found) return;
  const std::string overlay_line = OverlaySizeLine(overlay);
  const Md5Digest digest = Md5OfFile(program);
  // The digest of nothing goes with the failure value and with an empty
  // program only: either pass may fail alone.
  const bool digest_of_nothing = Md5Match(digest, Md5OfText({}));
  if (read_whole ? program_size != 0 && digest_of_nothing : !digest_of_nothing) return;

  std::string record;
  const auto add_line = [&record](std::string_view line) {
    record += line;
    record += "\r\n";
  };
  add_line(DollarHexText(crc));
  add_line(size_found ? ProgramSizeLine(program_size) : "-1");
  add_line(overlay_line);
  add_line(DollarHexText(crc ^ kIntegrityMask));
  record += "MD5 Checksum = ";
  add_line(Md5Text(digest));
  if (StateOfNamedFile(program) != program_before) return;
  add_line(kRule);
  // Built in pieces: a long name must not cut the line at 255 characters.
  record += "This is the checksum for the program: ";
  record += UpperText(name).view();
  add_line(".EXE!");
  add_line("Do NOT modifiy the program itself as well as the checksum");
  record += "file! Date and time of creation: ";
  record += DateText().view();
  record += " - ";
  add_line(TimeText().view());
  add_line(kRule);
  add_line("");
  add_line("News and updates of morvane: see the project's web page.");

  WriteReplacement(checksum_file, record);
  // Not reported: a record that cannot be completed leaves the old one in place.
  CommitReplacement(checksum_file);
  IoResult();
}

}  // namespace morvane
