/*
 * Checks CrcCalculator from the inside out: its lookup table, CRCs of memory, CRCs of files, the
 * signature of a file's first bytes, and the progress mark. Expected values are known constants or
 * come from a separate reference routine. The file tests share a fixture with one calculator and a
 * temporary directory, and it puts the process-wide open mode back afterwards, so a test may
 * change that mode freely. The progress output is checked in a child process, where the stream can
 * be captured whole.
 */
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "crc/crc_file_fixture.h"
#include "crc/reference_crc32.h"

namespace morvane {
namespace {

using testing::ReferenceCrc32;
using testing::TempDir;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on every
// host and a failure can be repeated. Each draw is cut to its low eight bits.
std::string RandomBytes(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(CrcCalculatorTable, StandardEntriesAndPolynomialZero) {
  // Polynomial 0 selects the standard one, EDB88320; the loop at the end compares all 256 entries
  // of the two.
  CrcCalculator standard(0);
  CrcCalculator named(0xEDB88320);
  EXPECT_EQ(standard.Table()[0], 0u);
  EXPECT_EQ(standard.Table()[1], 0x77073096u);
  // 128 has only bit 7 set: seven steps shift it down to 1, and the eighth shifts that out and
  // XORs in the polynomial.
  EXPECT_EQ(standard.Table()[128], 0xEDB88320u);
  EXPECT_EQ(standard.Table()[255], 0x2D02EF8Du);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(standard.Table()[i], named.Table()[i]) << i;
}

TEST(CrcCalculatorTable, OtherPolynomials) {
  // Entry 128 is the polynomial itself; entry 1 is it shifted through 7 more steps.
  for (std::uint32_t polynomial : {0x82F63B78u, 0xEB31D82Eu, 0xD5828281u}) {
    CrcCalculator calculator(polynomial);
    EXPECT_EQ(calculator.Table()[128], polynomial);
    std::uint32_t c = 1;
    // One step of the reflected CRC: the lowest bit decides whether the polynomial is XORed in
    // after the shift. From 1, the first step gives the polynomial itself, and seven more follow.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
    EXPECT_EQ(calculator.Table()[1], c);
  }
}

// A polynomial of 0 stands for the standard one, as in the constructor.
struct KnownVector {
  std::uint32_t polynomial;
  const char* text;
  std::uint32_t crc;
};

TEST(CrcCalculatorMemory, KnownVectors) {
  const KnownVector vectors[] = {
      {0, "", 0x00000000},
      {0, "123456789", 0xCBF43926},
      {0, "a", 0xE8B7BE43},
      {0, "The quick brown fox jumps over the lazy dog", 0x414FA339},
      {0x82F63B78, "123456789", 0xE3069283},  // CRC-32C
      {0xEB31D82E, "123456789", 0x2D3DD0AE},  // Koopman's polynomial
      {0xD5828281, "123456789", 0xA9CC8179},
  };
  for (const KnownVector& v : vectors) {
    // The polynomial is given on construction, so each vector gets its own calculator.
    CrcCalculator calculator(v.polynomial);
    const std::string text = v.text;
    EXPECT_EQ(calculator.MemoryCrc(text.data(), text.size()), v.crc)
        << std::hex << v.polynomial << " \"" << text << "\"";
  }
}

TEST(CrcCalculatorMemory, PiecesGiveTheWholeValue) {
  CrcCalculator calculator;
  const std::string text = "123456789";
  std::uint32_t running = CrcCalculator::kStartValue;
  // Update takes and returns the raw running value, without the final inversion that MemoryCrc
  // includes. The caller starts from kStartValue, carries the value from piece to piece and
  // inverts it once at the end.
  for (char c : text) running = calculator.Update(running, &c, 1);
  EXPECT_EQ(~running, 0xCBF43926u);
  // A null pointer is allowed with length 0 and leaves the running value alone.
  EXPECT_EQ(calculator.Update(CrcCalculator::kStartValue, nullptr, 0), CrcCalculator::kStartValue);
}

TEST_F(CrcCalculatorFile, KnownContents) {
  EXPECT_EQ(calculator_.FileCrc(ShortText(dir_.Write("digits", "123456789"))), 0xCBF43926u);
  EXPECT_TRUE(calculator_.LastReadComplete());
  // An empty file has the value 0 and counts as read completely, so 0 is no sign of failure.
  EXPECT_EQ(calculator_.FileCrc(ShortText(dir_.Write("empty", ""))), 0x00000000u);
  EXPECT_TRUE(calculator_.LastReadComplete());
}

TEST_F(CrcCalculatorFile, BlockBoundariesDoNotChangeTheValue) {
  // The sizes lie one below, at and one above 10240 and 20480, where a last block is almost full,
  // exactly full or followed by a single byte. 1,000,000 is 97 such blocks and a rest of 6720
  // bytes.
  const std::size_t sizes[] = {1, 10239, 10240, 10241, 20479, 20480, 20481, 30720, 1'000'000};
  for (std::size_t size : sizes) {
    // The size is also the seed, so each file has contents of its own.
    const std::string bytes = RandomBytes(size, size);
    const std::string path = dir_.Write("data" + std::to_string(size), bytes);
    EXPECT_EQ(calculator_.FileCrc(ShortText(path)), ReferenceCrc32(bytes)) << size;
    EXPECT_TRUE(calculator_.LastReadComplete()) << size;
  }
}

TEST_F(CrcCalculatorFile, OtherPolynomialMatchesMemoryValue) {
  CrcCalculator castagnoli(0x82F63B78);
  const std::string bytes = RandomBytes(54321, 7);
  // Both sides come from the library, so this shows only that the file and memory ways agree; the
  // known vectors above tie the memory way to outside values.
  EXPECT_EQ(castagnoli.FileCrc(ShortText(dir_.Write("data", bytes))),
            castagnoli.MemoryCrc(bytes.data(), bytes.size()));
}

TEST_F(CrcCalculatorFile, UnopenableGivesFailureValueAndLeavesNoError) {
  const std::string missing = dir_.File("missing");
  // Three ways to fail: no such file, a directory in place of a file, and a path through
  // directories that do not exist.
  for (const std::string& name : {missing, dir_.path(), dir_.File("no/such/dir/file")}) {
    EXPECT_EQ(calculator_.FileCrc(ShortText(name)), CrcCalculator::kFailureValue) << name;
    EXPECT_FALSE(calculator_.LastReadComplete()) << name;
    EXPECT_EQ(IoResult(), kIoOk) << name;
  }
  // A file that exists but whose value happens to be FFFFFFFF is told apart by
  // LastReadComplete: here one that opens and reads fully.
  calculator_.FileCrc(ShortText(dir_.Write("ok", "x")));
  // The same calculator has just failed three times, so this also shows that a good read sets the
  // flag again.
  EXPECT_TRUE(calculator_.LastReadComplete());
}

TEST_F(CrcCalculatorFile, OpenModeRestoredOnEveryPath) {
  const std::string present = dir_.Write("present", "abc");
  // FileCrc sets a mode of its own while opening, so each starting mode is tried with a file that
  // opens, a missing one and a directory.
  for (std::uint8_t mode : {kOpenReadWriteExclusive, kOpenReadShareAll, kOpenReadShareRead}) {
    SetFileOpenMode(mode);
    calculator_.FileCrc(ShortText(present));
    EXPECT_EQ(FileOpenMode(), mode);
    calculator_.FileCrc(ShortText(dir_.File("missing")));
    EXPECT_EQ(FileOpenMode(), mode);
    calculator_.FileCrc(ShortText(dir_.path()));
    EXPECT_EQ(FileOpenMode(), mode);
  }
}

TEST_F(CrcCalculatorFile, ReadsInSharedModeWhateverTheCurrentMode) {
  const std::string path = dir_.Write("shared", "123456789");
  SetFileOpenMode(kOpenReadWriteExclusive);
  // Another reader that lets others read: FileCrc still gets in, while an open
  // in the current (exclusive) mode, as HeadSignature does, is refused.
  BinaryFile reader;
  AssignFile(reader, path);
  SetFileOpenMode(kOpenReadShareRead);
  ResetFile(reader);
  ASSERT_EQ(IoResult(), kIoOk);
  // Back to exclusive before the calls: if FileCrc used the current mode, it would be refused like
  // HeadSignature.
  SetFileOpenMode(kOpenReadWriteExclusive);
  EXPECT_EQ(calculator_.FileCrc(ShortText(path)), 0xCBF43926u);
  EXPECT_EQ(calculator_.HeadSignature(ShortText(path)), 0u);
  EXPECT_EQ(IoResult(), kIoOk);
  CloseFile(reader);

  // A holder that allows nothing keeps FileCrc out.
  BinaryFile holder;
  AssignFile(holder, path);
  // Opens with the exclusive mode set above, which FileCrc must have put back after its own open.
  ResetFile(holder);
  ASSERT_EQ(IoResult(), kIoOk);
  EXPECT_EQ(calculator_.FileCrc(ShortText(path)), CrcCalculator::kFailureValue);
  EXPECT_EQ(IoResult(), kIoOk);
  CloseFile(holder);
  EXPECT_EQ(calculator_.FileCrc(ShortText(path)), 0xCBF43926u);
}

TEST_F(CrcCalculatorFile, NameIsCutAt255Characters) {
  // The first 255 characters name an existing file; what follows is ignored.
  const std::size_t room = ShortText::kMaxLength - dir_.path().size() - 1;
  // The subtraction is unsigned: a directory path of 255 characters or more would wrap round to a
  // huge room, and this stops the test before a name of that length is built.
  ASSERT_LT(room, 255u) << "temporary directory path too short for this test";
  const std::string path = dir_.Write(std::string(room, 'n'), "123456789");
  ASSERT_EQ(path.size(), ShortText::kMaxLength);
  EXPECT_EQ(calculator_.FileCrc(ShortText(path + "-and-more")), 0xCBF43926u);
  EXPECT_EQ(calculator_.HeadSignature(ShortText(path + "-and-more")),
            calculator_.HeadSignature(ShortText(path)));
}

TEST_F(CrcCalculatorFile, HeadSignature) {
  struct Case {
    std::string contents;
    std::uint32_t signature;
  };
  std::string forty(40, '\0');
  // The bytes run from C0 to E7, all with the top bit set, so treating them as signed would change
  // the sum.
  for (int i = 0; i < 40; ++i) forty[i] = static_cast<char>(0xC0 + i);
  // Of 32 bytes b(0..31): sum of b(k) * 2^(31-k) mod 2^32.
  std::uint32_t head = 0;
  // Bits shifted past 32 drop out, which gives the sum modulo 2^32. The first byte, C0 << 31,
  // vanishes entirely, while the second, C1 << 30, leaves 2^30.
  for (int k = 0; k < 32; ++k) head += static_cast<std::uint32_t>(0xC0 + k) << (31 - k);
  // The last byte read has weight 1 and each one before it twice the weight of its successor: 1,
  // 2, 3 give 1 * 4 + 2 * 2 + 3 = 11, and FF FF gives 255 * 2 + 255 = 2FD. Forty bytes and their
  // first 32 share one value, since later bytes do not count.
  const Case cases[] = {
      {"", 0},
      {"\x01", 1},
      {"\x01\x02\x03", 11},
      {"\xFF\xFF", 0x2FD},
      {forty, head},
      {forty.substr(0, 32), head},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.Write("head", c.contents);
    EXPECT_EQ(calculator_.HeadSignature(ShortText(path)), c.signature) << c.contents.size();
    EXPECT_EQ(IoResult(), kIoOk);
  }
  // A file that cannot be opened gives 0, the same as an empty one; the signature alone does not
  // tell them apart.
  EXPECT_EQ(calculator_.HeadSignature(ShortText(dir_.File("missing"))), 0u);
  EXPECT_EQ(calculator_.HeadSignature(ShortText(dir_.path())), 0u);
  EXPECT_EQ(IoResult(), kIoOk);
}

TEST_F(CrcCalculatorFile, StoredValueStaysZeroAndFlagOffShowsNothing) {
  EXPECT_EQ(calculator_.StoredValue(), 0u);
  EXPECT_FALSE(calculator_.progress_flag);
  calculator_.FileCrc(ShortText(dir_.Write("a", "a")));
  calculator_.FileCrc(ShortText(dir_.File("missing")));
  // With the flag off even a direct call must not move the step.
  calculator_.AdvanceProgressMark();
  EXPECT_EQ(calculator_.StoredValue(), 0u);
  EXPECT_EQ(calculator_.ProgressStep(), 0u);
}

TEST(CrcCalculatorProgress, TurningMarksOnThePlainStream) {
  TempDir dir;
  const std::string a = dir.Write("a", "a");
  const std::string b = dir.Write("b", "bb");
  const std::string c = dir.Write("c", "");
  const std::string d = dir.Write("d", "123456789");
  testing::ProcessOptions options;
  options.new_session = true;  // no terminal: standard output is the plain stream
  // The order mixes files that open with ones that do not, to show that a failure does not use up
  // a mark.
  const testing::ProcessResult result = testing::RunProcess(
      {testing::ProbePath("turning_mark"), a, dir.File("missing"), b, dir.path(), c, d}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Each opened file: its mark and a backspace, then a blank and a backspace.
  // A file that cannot be opened: only the blank and the backspace.
  EXPECT_EQ(result.out, std::string("|\b \b") + " \b" + "/\b \b" + " \b" + "-\b \b" + "\\\b \b");
  // The second column counts the marks shown so far: it stays at 1 and 2 over the two failures and
  // reaches 4 with the last file. The empty file takes a mark too, since it does open.
  EXPECT_EQ(testing::ProbeReport(result.err),
            "E8B7BE43 1 0\n"
            "FFFFFFFF 1 0\n"
            "B5AE1BAE 2 0\n"
            "FFFFFFFF 2 0\n"
            "00000000 3 0\n"
            "CBF43926 4 0\n");
}

}  // namespace
}  // namespace morvane
