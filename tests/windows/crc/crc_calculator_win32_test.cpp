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

// Fails with the device failure (31, which becomes 162) while
// flaky_opens.failing_left lasts.
HANDLE WINAPI FlakyCreateFile(LPCWSTR name, DWORD access, DWORD sharing,
                              LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                              HANDLE template_file) {
  ++flaky_opens.attempts;
  if (flaky_opens.failing_left > 0) {
    --flaky_opens.failing_left;
    ::SetLastError(ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  return kHostWin32Calls.CreateFileW(name, access, sharing, security, disposition, flags,
                                     template_file);
}

TEST_F(CrcCalculatorFile, DeviceFailureOnOpeningIsTriedElevenTimes) {
  ScopedWin32Call<&Win32Calls::CreateFileW> flaky_open(FlakyCreateFile);
  ExpectDeviceFailuresRetried();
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
