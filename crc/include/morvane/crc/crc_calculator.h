#pragma once
// CrcCalculator: reflected CRC-32 values of files and memory for any
// polynomial, with an optional turning mark on the console while a file is read.
#include <morvane/strutil/short_text.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace morvane {

namespace crc_internal {
struct CrcEngine;
}

// The ways the engine can compute a CRC; all give the same value for every
// input. A calculator takes its path when it is built: the active one (the
// fastest the CPU supports for its polynomial, unless a test or benchmark forced one).
enum class CrcPath : std::uint8_t {
  kByteTable,    // one table lookup per byte
  kSlicing,      // portable: sliced tables over four streams at once
  kClmul,        // x86-64 PCLMULQDQ folding on 128-bit vectors
  kClmulAvx,     // the same in the AVX encoding (CPUs with AVX, without VPCLMULQDQ)
  kClmulAvx2,    // x86-64 VPCLMULQDQ folding on 256-bit vectors
  kClmulAvx512,  // x86-64 VPCLMULQDQ folding on 512-bit vectors
  kCrc32Sse42,   // x86-64 crc32 instruction (SSE4.2), for 82F63B78 only
  kPmull,        // ARM64 PMULL folding
  kCrc32Arm,     // ARM64 crc32/crc32c instructions, for EDB88320 and 82F63B78 only
};

class CrcCalculator {
 public:
  static constexpr std::uint32_t kStandardPolynomial = 0xEDB88320;    // IEEE 802.3, reflected
  static constexpr std::uint32_t kCastagnoliPolynomial = 0x82F63B78;  // CRC-32C, reflected
  static constexpr std::uint32_t kStartValue = 0xFFFFFFFF;            // running value before data
  static constexpr std::uint32_t kFailureValue = 0xFFFFFFFF;          // FileCrc: cannot open
  static constexpr std::size_t kBufferSize = 10240;                   // one block of FileCrc

  // polynomial: reflected (bit 0 is the coefficient of x^31); 0 selects the
  // standard one.
  explicit CrcCalculator(std::uint32_t polynomial = 0);
  ~CrcCalculator();
  CrcCalculator(const CrcCalculator&) = delete;
  CrcCalculator& operator=(const CrcCalculator&) = delete;

  // When on, FileCrc shows a turning mark while it reads.
  bool progress_flag = false;

  // The complemented CRC of the file's contents, read in 10240-byte blocks in
  // file-open mode 0 (the mode is restored before returning); kFailureValue
  // when the file cannot be opened. A read error ends the reading silently.
  std::uint32_t FileCrc(const ShortText& file_name);
  // Whether the last FileCrc opened its file and read it to the end without a
  // read error (false before the first call).
  bool LastReadComplete() const { return last_read_complete_; }

  // Shift-and-add value (v = 2v + byte) of the file's first 32 bytes at most,
  // opened in the current file-open mode; 0 when it cannot be opened or read.
  std::uint32_t HeadSignature(const ShortText& file_name);

  // Shows the next turning mark and a backspace when the progress flag is on.
  void AdvanceProgressMark();
  std::uint32_t ProgressStep() const { return progress_step_; }

  std::uint32_t StoredValue() const { return stored_value_; }

  // The complemented CRC of a block of memory, as FileCrc gives for a file
  // holding those bytes.
  std::uint32_t MemoryCrc(const void* data, std::size_t length) const {
    return ~Update(kStartValue, data, length);
  }
  // Continues a running value (not complemented) over more bytes; a CRC of
  // data given in pieces is ~Update(...Update(kStartValue, piece1)..., pieceN).
  // Inline, so that a short input costs one indirect call into the path.
  std::uint32_t Update(std::uint32_t running, const void* data, std::size_t length) const {
    return update_(*engine_, running, static_cast<const unsigned char*>(data), length);
  }

  // The byte table: entry i is the register after byte i from a register of 0.
  std::span<const std::uint32_t, 256> Table() const;
  // The path chosen when this calculator was built.
  CrcPath Path() const;

 private:
  struct alignas(64) Buffer {
    unsigned char bytes[kBufferSize];
  };
  std::unique_ptr<crc_internal::CrcEngine> engine_;
  // The engine's path function, chosen when it was built.
  std::uint32_t (*update_)(const crc_internal::CrcEngine& engine, std::uint32_t crc,
                           const unsigned char* data, std::size_t length);
  std::unique_ptr<Buffer> buffer_;
  std::uint32_t stored_value_ = 0;  // kept for callers that read it; nothing here sets it
  std::uint32_t progress_step_ = 0;
  bool last_read_complete_ = false;
};

// Every path, in the order the choice tries them (the fastest first).
std::span<const CrcPath> AllCrcPaths();
std::string_view CrcPathName(CrcPath path);
bool CrcPathAvailable(CrcPath path);  // built in and supported by this CPU
// Whether the path computes CRCs of this polynomial itself; a dedicated
// instruction serves only its own polynomial.
bool CrcPathServes(CrcPath path, std::uint32_t polynomial);
CrcPath BestCrcPath();  // the fastest general path: the starting point of the choice
CrcPath ActiveCrcPath();

}  // namespace morvane
