// The path chosen on ARM64 from the hardware capabilities the system reports
// (read through the platform's getauxval entry); the body exists on ARM64 only,
// and the Windows suite leaves the file out.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>
#include <morvane/support/platform/system_calls.h>

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>

#include "crc/crc_path_printer.h"

namespace morvane {
namespace {

// The hardware capabilities the system reports, presented through the
// platform's getauxval entry; the features are read again after each change.
class PresentedHwcap {
 public:
  explicit PresentedHwcap(unsigned long hwcap)
      : entry_(+[](unsigned long type) -> unsigned long {
          return type == AT_HWCAP ? presented_ : kHostSystemCalls.getauxval(type);
        }) {
    presented_ = hwcap;
    RedetectCrcPaths();
  }
  ~PresentedHwcap() {
    ResetCrcPath();
    // The entry is back only after this body: read the real features again
    // through the host's entry, as the next test expects.
    ScopedSystemCall<&SystemCalls::getauxval> host(kHostSystemCalls.getauxval);
    RedetectCrcPaths();
  }

 private:
  static inline unsigned long presented_ = 0;
  ScopedSystemCall<&SystemCalls::getauxval> entry_;
};

TEST(CrcPathChoiceArm64, ChosenFromTheReportedCapabilities) {
  struct Case {
    unsigned long hwcap;
    CrcPath best;
    CrcPath standard;    // EDB88320
    CrcPath castagnoli;  // 82F63B78
  };
  const Case cases[] = {
      {0, CrcPath::kSlicing, CrcPath::kSlicing, CrcPath::kSlicing},
      {HWCAP_PMULL, CrcPath::kPmull, CrcPath::kPmull, CrcPath::kPmull},
      {HWCAP_CRC32, CrcPath::kSlicing, CrcPath::kCrc32Arm, CrcPath::kCrc32Arm},
      {HWCAP_PMULL | HWCAP_CRC32, CrcPath::kPmull, CrcPath::kCrc32Arm, CrcPath::kCrc32Arm},
  };
  for (const Case& c : cases) {
    PresentedHwcap presented(c.hwcap);
    SCOPED_TRACE(c.hwcap);
    EXPECT_EQ(BestCrcPath(), c.best);
    EXPECT_EQ(CrcPathAvailable(CrcPath::kPmull), (c.hwcap & HWCAP_PMULL) != 0);
    EXPECT_EQ(CrcPathAvailable(CrcPath::kCrc32Arm), (c.hwcap & HWCAP_CRC32) != 0);
    EXPECT_EQ(CrcCalculator(0xEDB88320).Path(), c.standard);
    EXPECT_EQ(CrcCalculator(0x82F63B78).Path(), c.castagnoli);
    EXPECT_EQ(CrcCalculator(0xD5828281).Path(), c.best);
    // The x86 paths never exist here.
    EXPECT_FALSE(CrcPathAvailable(CrcPath::kClmul));
    EXPECT_FALSE(CrcPathAvailable(CrcPath::kCrc32Sse42));
    // What is chosen gives the right value: the check value of each polynomial.
    EXPECT_EQ(CrcCalculator(0xEDB88320).MemoryCrc("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CrcCalculator(0x82F63B78).MemoryCrc("123456789", 9), 0xE3069283u);
  }
}

}  // namespace
}  // namespace morvane
#endif
