/*
 * Has the library write checksum files for programs in a temporary directory and compares the text
 * with literals or with values worked out through a separate CRC routine. A test passes the path
 * without extension; the library finds the .exe and .ovr beside it and writes the .xXx, whose
 * lines the fixture's Write returns. The cases that expect no new file call the writer directly
 * and then look at the directory. The clock is fixed for the whole fixture, and the teardown
 * requires that no I/O error is pending, also after a failed write.
 */
#include <gtest/gtest.h>
#include <morvane/crc/checksum_file.h>
#include <morvane/md5/md5.h>
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fixed_clock.h"
#include "common/temp_dir.h"
#include "crc/checksum_file_lines.h"
#include "crc/reference_crc32.h"

namespace morvane {
namespace {

using testing::BitwiseCrc;
using testing::LinesOf;
using testing::TempDir;

// Written here on purpose, so a change of the constant in the library shows.
constexpr std::uint32_t kExpectedPolynomial = 0x82F63B78;  // CRC-32C, reflected
constexpr const char* kRule = "--------------------=[ checksum file ]=------------------";
constexpr const char* kEmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

// Eight digits and the terminating zero fill the nine characters exactly. Small values keep their
// leading zeros: 300 gives "0000012C".
std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::string DollarHex(std::uint32_t value) {
  return std::string("$") + Hex8(value);
}

// Upper case of an ASCII path, as the library shows the name in line 7.
std::string AsciiUpper(std::string text) {
  // Bytes above 127 pass through unchanged, so a test with umlauts has to spell their capitals
  // itself.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A constant reading lets the date line be compared as literal text; the running clock would
// change it from run to run.
constexpr ClockReading kFixedReading{2004, 3, 5, 5, 9, 5, 7, 0};

class ChecksumFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(IoResult(), kIoOk) << "the writer left an I/O error pending";
  }

  // The checksum file of dir/<name>, after writing it.
  std::vector<std::string> Write(const std::string& name) {
    // The name goes in without an extension, because the writer appends its own to whatever it
    // gets.
    WriteChecksumFile(ShortText(dir_.File(name)));
    return LinesOf(dir_.File(name + ".xXx"));
  }

  // The expected name is the whole path, directory included, and not just the file name.
  std::string Line7(const std::string& name) const {
    return std::string("This is the checksum for the program: ") + AsciiUpper(dir_.File(name)) +
           ".EXE!";
  }

  TempDir dir_;

 private:
  testing::FixedClock clock_{kFixedReading};
};

TEST_F(ChecksumFileTest, TwelveLinesForAProgramWithoutOverlay) {
  std::string program;
  // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but byte
  // 256 is (1792 + 1) & 0xFF = 1. A block read twice or left out therefore changes the checksum.
  for (int i = 0; i < 25000; ++i) program += static_cast<char>((i * 7 + i / 251) & 0xFF);
  dir_.Write("PROG.exe", program);
  dir_.Write("PROG.xXx", std::string(5000, 'x'));  // an older, longer one is replaced

  const std::uint32_t crc = BitwiseCrc(program, kExpectedPolynomial);
  const std::vector<std::string> lines = Write("PROG");
  // The third line is a plain -1 because no PROG.ovr exists. The fourth is the first XORed with
  // the mask, so the two have to change together.
  const std::vector<std::string> expected = {
      DollarHex(crc),
      "25000",
      "-1",
      DollarHex(crc ^ kIntegrityMask),
      std::string("MD5 Checksum = ") + Md5Text(Md5OfText(program)),
      kRule,
      Line7("PROG"),
      "Do NOT modifiy the program itself as well as the checksum",
      "file! Date and time of creation: 05.03.2004 - 09:05:06",
      kRule,
      "",
      "News and updates of morvane: see the project's web page.",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(std::string(kRule).size(), 57u);
}

TEST_F(ChecksumFileTest, IntegrityConstants) {
  EXPECT_EQ(kIntegrityPolynomial, kExpectedPolynomial);
  // The common CRC-32 polynomial would give CBF43926 for the digits below, not E3069283.
  EXPECT_NE(kIntegrityPolynomial, 0xEDB88320u);
  // The published check value of CRC-32C.
  EXPECT_EQ(BitwiseCrc("123456789", kExpectedPolynomial), 0xE3069283u);
  dir_.Write("NINE.exe", "123456789");
  const std::vector<std::string> lines = Write("NINE");
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$E3069283");
  EXPECT_EQ(lines[3], DollarHex(0xE3069283u ^ kIntegrityMask));
  EXPECT_EQ(lines[4], "MD5 Checksum = 25f9e794323b453885f5181f1b624d0b");
}

TEST_F(ChecksumFileTest, OverlaySizeInHex) {
  dir_.Write("PROG.exe", "abc");
  dir_.Write("PROG.ovr", std::string(300, '\0'));
  const std::vector<std::string> lines = Write("PROG");
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], "3");
  // 300 = 1 * 256 + 2 * 16 + 12, hence 12C. The program size one line above stays decimal.
  EXPECT_EQ(lines[2], "$0000012C");
  // This is the MD5 of "abc" alone: the overlay adds its size to the record but not its contents
  // to the digest.
  EXPECT_EQ(lines[4], "MD5 Checksum = 900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(ChecksumFileTest, EmptyProgram) {
  dir_.Write("PROG.exe", "");
  const std::vector<std::string> lines = Write("PROG");
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$00000000");
  EXPECT_EQ(lines[1], "0");
  // The CRC of no bytes is 0, and 0 XOR the mask leaves the mask itself.
  EXPECT_EQ(lines[3], DollarHex(kIntegrityMask));
  EXPECT_EQ(lines[4], std::string("MD5 Checksum = ") + kEmptyDigest);
}

TEST_F(ChecksumFileTest, MissingProgram) {
  dir_.Write("PROG.ovr", "x");
  const std::vector<std::string> lines = Write("PROG");
  ASSERT_EQ(lines.size(), 12u);
  // A missing program still yields a full record. Its digest equals that of an empty program, so
  // the CRC of all ones and the size of -1 are what tell the two apart.
  EXPECT_EQ(lines[0], "$FFFFFFFF");
  EXPECT_EQ(lines[1], "-1");
  EXPECT_EQ(lines[2], "$00000001");
  EXPECT_EQ(lines[3], DollarHex(0xFFFFFFFFu ^ kIntegrityMask));
  EXPECT_EQ(lines[4], std::string("MD5 Checksum = ") + kEmptyDigest);
  EXPECT_EQ(lines[6], Line7("PROG"));
}

TEST_F(ChecksumFileTest, ProgramThatCannotBeOpenedStillShowsItsSize) {
  const std::string program = dir_.Write("PROG.exe", "locked away");
  // Another program holds it for reading and writing, sharing nothing.
  BinaryFile holder;
  AssignFile(holder, program);
  // The open mode is process-wide and has to be set before ResetFile, which opens the file with
  // it.
  SetFileOpenMode(kOpenReadWriteExclusive);
  ResetFile(holder);
  ASSERT_EQ(IoResult(), kIoOk);
  const std::vector<std::string> lines = Write("PROG");
  // Released before the assertions, since a failing ASSERT returns at once and would skip the
  // close.
  CloseFile(holder);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$FFFFFFFF");
  // "locked away" has 11 characters: the size is still found although opening is refused, unlike
  // the -1 of a missing program.
  EXPECT_EQ(lines[1], "11");
  EXPECT_EQ(lines[4], std::string("MD5 Checksum = ") + kEmptyDigest);
}

TEST_F(ChecksumFileTest, LowerCaseNameWithUmlautsIsShownInUpperCase) {
  // The host name is UTF-8; the system's name is CP437 ("ü" 0x81, "ä" 0x84, "ö" 0x94).
  dir_.Write(
      "pr\xC3\xBC"
      "f\xC3\xA4\xC3\xB6.exe",
      "x");
  // The literal is split because f is a hexadecimal digit: "\x81f" would be read as one escape.
  const std::string name = dir_.path() +
                           "/pr\x81"
                           "f\x84\x94";
  // The name goes in as CP437, yet the result is looked up under its UTF-8 name, so the test also
  // covers the conversion between the two.
  WriteChecksumFile(ShortText(name));
  const std::vector<std::string> lines =
      LinesOf(dir_.File("pr\xC3\xBC"
                        "f\xC3\xA4\xC3\xB6.xXx"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], "1");
  // The capitals are CP437 as well: 0x9A, 0x8E and 0x99 stand for Ü, Ä and Ö. AsciiUpper would
  // leave the small ones as they are, so they are written out here.
  EXPECT_EQ(lines[6], std::string("This is the checksum for the program: ") +
                          AsciiUpper(dir_.path()) +
                          "/PR\x9A"
                          "F\x8E\x99.EXE!");
}

TEST_F(ChecksumFileTest, LongNamesAreWrittenInFull) {
  // name + ".exe" takes the whole 255 characters; line 7 grows past them.
  const std::string base = std::string(255 - 4 - dir_.path().size() - 1, 'q');
  dir_.Write(base + ".exe", "q");
  const std::vector<std::string> lines = Write(base);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], "1");
  EXPECT_EQ(lines[6], Line7(base));
  // 38 characters of text, 251 of path and 5 of ".EXE!" make 294.
  EXPECT_GT(lines[6].size(), 255u);
}

TEST_F(ChecksumFileTest, NameTooLongForItsExtensionsWritesNothing) {
  // One character more than name + ".exe" allows: no checksum file at all.
  const std::string longer = std::string(255 - 3 - dir_.path().size() - 1, 'q');
  dir_.Write(longer + ".exe", "q");
  WriteChecksumFile(ShortText(dir_.File(longer)));
  EXPECT_FALSE(std::filesystem::exists(dir_.File(longer + ".xXx")));
  // Path and name take 252 characters here, so ".xXx" would end at 256; cut at 255 it would become
  // ".xX", a stray file under a wrong name.
  EXPECT_FALSE(std::filesystem::exists(dir_.File(longer + ".xX")));

  // At 255 characters every extended name would be cut back to the name itself:
  // that file must survive.
  const std::string full = std::string(255 - dir_.path().size() - 1, 'q');
  const std::string victim = dir_.Write(full, "keep me");
  WriteChecksumFile(ShortText(dir_.File(full)));
  EXPECT_EQ(testing::ReadFile(victim), "keep me");
}

TEST_F(ChecksumFileTest, ChecksumFileThatCannotBeReplacedIsLeftAlone) {
  dir_.Write("PROG.exe", "abc");
  // A directory under the target name cannot be replaced by a file, and it must also stay empty.
  std::filesystem::create_directory(dir_.File("PROG.xXx"));
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("PROG.xXx")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("PROG.xXx")));

  // Held by another program: refused before anything of it is lost.
  dir_.Write("HELD.exe", "abc");
  const std::string held = dir_.Write("HELD.xXx", "old record");
  BinaryFile holder;
  AssignFile(holder, held);
  SetFileOpenMode(kOpenReadWriteExclusive);
  ResetFile(holder);
  ASSERT_EQ(IoResult(), kIoOk);
  WriteChecksumFile(ShortText(dir_.File("HELD")));
  // The exclusive hold has to end before the contents are read back.
  CloseFile(holder);
  EXPECT_EQ(testing::ReadFile(held), "old record");

  // In a directory that does not exist.
  WriteChecksumFile(ShortText(dir_.File("missing/PROG")));
  // The writer must not create the directory it lacks.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
}

}  // namespace
}  // namespace morvane
