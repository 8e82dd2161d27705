// CrcCalculator where it meets the Win32 platform: device failures and read
// errors injected through the Win32 table.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/io_error.h>

#include <string>

#include "crc/crc_file_fixture.h"
#include "win32_calls.h"

namespace morvane {
namespace {

int failing_opens_left = 0;
int open_attempts = 0;

// Fails with the device failure (31, which becomes 162) until failing_opens_left
// runs out.
HANDLE WINAPI FlakyCreateFile(LPCWSTR name, DWORD access, DWORD sharing,
                              LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                              HANDLE template_file) {
  ++open_attempts;
  if (failing_opens_left > 0) {
    --failing_opens_left;
    ::SetLastError(ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  return kHostWin32Calls.CreateFileW(name, access, sharing, security, disposition, flags,
                                     template_file);
}

TEST_F(CrcCalculatorFile, DeviceFailureOnOpeningIsTriedElevenTimes) {
  const std::string digits = dir_.Write("digits", "123456789");
  ScopedWin32Call<&Win32Calls::CreateFileW> flaky_open(FlakyCreateFile);
  struct Case {
    int failures;
    std::uint32_t value;
    int attempts;
  };
  for (const Case& c : {Case{10, 0xCBF43926u, 11}, Case{11, CrcCalculator::kFailureValue, 11},
                        Case{1, 0xCBF43926u, 2}}) {
    failing_opens_left = c.failures;
    open_attempts = 0;
    EXPECT_EQ(calculator_.FileCrc(ShortText(digits)), c.value) << c.failures;
    EXPECT_EQ(open_attempts, c.attempts) << c.failures;
    EXPECT_EQ(IoResult(), kIoOk);
  }
  // Any other failure ends at once.
  failing_opens_left = 0;
  open_attempts = 0;
  EXPECT_EQ(calculator_.FileCrc(ShortText(dir_.File("missing"))), CrcCalculator::kFailureValue);
  EXPECT_EQ(open_attempts, 1);
}

int reads_before_failure = 0;

// Gives the file's bytes for reads_before_failure calls, then a data error (23).
BOOL WINAPI FailingRead(HANDLE file, LPVOID buffer, DWORD wanted, LPDWORD read,
                        LPOVERLAPPED overlapped) {
  if (reads_before_failure-- > 0)
    return kHostWin32Calls.ReadFile(file, buffer, wanted, read, overlapped);
  ::SetLastError(ERROR_CRC);
  return FALSE;
}

TEST_F(CrcCalculatorFile, ReadErrorEndsReadingSilently) {
  std::string bytes(3 * CrcCalculator::kBufferSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  const std::string path = dir_.Write("data", bytes);
  const std::uint32_t first_block = calculator_.MemoryCrc(bytes.data(), CrcCalculator::kBufferSize);
  ScopedWin32Call<&Win32Calls::ReadFile> failing(FailingRead);
  struct Case {
    int good_reads;
    std::uint32_t value;  // of the bytes read before the error
  };
  for (const Case& c : {Case{0, 0x00000000u}, Case{1, first_block}}) {
    reads_before_failure = c.good_reads;
    EXPECT_EQ(calculator_.FileCrc(ShortText(path)), c.value) << c.good_reads;
    EXPECT_FALSE(calculator_.LastReadComplete()) << c.good_reads;
    EXPECT_EQ(IoResult(), kIoOk) << c.good_reads;
  }
}

}  // namespace
}  // namespace morvane
