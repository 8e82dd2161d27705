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

class CrcCalculator {
 public:
  static constexpr std::uint32_t kStandardPolynomial = 0xEDB88320;  // IEEE 802.3, reflected
  static constexpr std::uint32_t kStartValue = 0xFFFFFFFF;          // running value before data
  static constexpr std::uint32_t kFailureValue = 0xFFFFFFFF;        // FileCrc: cannot open
  static constexpr std::size_t kBufferSize = 10240;                 // one block of FileCrc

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
  std::uint32_t MemoryCrc(const void* data, std::size_t length) const;
  // Continues a running value (not complemented) over more bytes; a CRC of
  // data given in pieces is ~Update(...Update(kStartValue, piece1)..., pieceN).
  std::uint32_t Update(std::uint32_t running, const void* data, std::size_t length) const;

  // The byte table: entry i is the register after byte i from a register of 0.
  std::span<const std::uint32_t, 256> Table() const;

 private:
  struct alignas(64) Buffer {
    unsigned char bytes[kBufferSize];
  };
  std::unique_ptr<crc_internal::CrcEngine> engine_;
  std::unique_ptr<Buffer> buffer_;
  std::uint32_t stored_value_ = 0;  // kept for callers that read it; nothing here sets it
  std::uint32_t progress_step_ = 0;
  bool last_read_complete_ = false;
};

// The ways the engine can compute a CRC; all give the same value for every
// input. The fastest one the CPU supports is chosen at the first use.
enum class CrcPath : std::uint8_t {
  kByteTable,    // one table lookup per byte
  kSlicing,      // portable: sliced tables over four streams at once
  kClmul,        // x86-64 PCLMULQDQ folding
  kClmulAvx512,  // x86-64 VPCLMULQDQ folding on 512-bit vectors
};
inline constexpr CrcPath kAllCrcPaths[] = {CrcPath::kByteTable, CrcPath::kSlicing, CrcPath::kClmul,
                                           CrcPath::kClmulAvx512};

std::string_view CrcPathName(CrcPath path);
bool CrcPathAvailable(CrcPath path);  // built in and supported by this CPU
CrcPath BestCrcPath();
CrcPath ActiveCrcPath();
// Test and benchmark hook: every calculator uses path from now on. Returns
// false, changing nothing, when the path is not available here.
bool ForceCrcPath(CrcPath path);
// Back to the best available path.
void ResetCrcPath();

}  // namespace morvane
