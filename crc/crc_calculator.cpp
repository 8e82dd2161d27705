#include <morvane/crc/crc_calculator.h>
#include <morvane/support/console/console.h>
#include <morvane/support/platform/advice.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <string_view>

#include "crc_engine.h"

namespace morvane {
namespace {

// A device failure on opening is often passing; other errors are final.
constexpr int kOpenRetries = 10;
constexpr std::size_t kHeadLength = 32;
constexpr char kTurningMarks[4] = {'\\', '|', '/', '-'};

}  // namespace

CrcCalculator::CrcCalculator(std::uint32_t polynomial)
    : engine_(std::make_unique<crc_internal::CrcEngine>()), buffer_(std::make_unique<Buffer>()) {
  crc_internal::InitEngine(*engine_, polynomial == 0 ? kStandardPolynomial : polynomial);
  update_ = engine_->update;
}

CrcCalculator::~CrcCalculator() = default;

std::span<const std::uint32_t, 256> CrcCalculator::Table() const {
  return std::span<const std::uint32_t, 256>(engine_->table[0], 256);
}

CrcPath CrcCalculator::Path() const {
  return engine_->path;
}

std::uint32_t CrcCalculator::FileCrc(const ShortText& file_name) {
  last_read_complete_ = false;
  const ScopedFileOpenMode mode(kOpenReadShareRead);

  std::uint32_t result = kFailureValue;
  BinaryFile file;
  AssignFile(file, file_name.view());
  ResetFile(file);
  std::uint16_t error = IoResult();
  for (int retry = 0; error == kIoDeviceFailure && retry < kOpenRetries; ++retry) {
    ResetFile(file);
    error = IoResult();
  }
  if (error == kIoOk) {
    AdvanceProgressMark();
    // The mark is only a sign of life: a console write that failed must not
    // leave its error pending, or the reads below would deliver nothing.
    IoResult();
    AdviseSequential(file);
    std::uint32_t running = kStartValue;
    // A read that delivers nothing ends the loop: the end of the file, or an
    // error, after which the platform delivers nothing more.
    for (std::size_t count; (count = BlockRead(file, buffer_->bytes, kBufferSize)) != 0;)
      running = Update(running, buffer_->bytes, count);
    last_read_complete_ = IoResult() == kIoOk;
    CloseFile(file);
    IoResult();  // a failed close leaves nothing pending either
    result = ~running;
  }

  if (progress_flag) {
    ConsoleWrite(" \b");  // erases the mark, the cursor stays
    IoResult();
  }
  return result;
}

std::uint32_t CrcCalculator::HeadSignature(const ShortText& file_name) {
  BinaryFile file;
  AssignFile(file, file_name.view());
  ResetFile(file);
  if (IoResult() != kIoOk) return 0;
  const std::size_t count = BlockRead(file, buffer_->bytes, kHeadLength);
  const bool read_failed = IoResult() != kIoOk;
  CloseFile(file);
  IoResult();
  if (read_failed) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 2 + buffer_->bytes[i];
  return value;
}

void CrcCalculator::AdvanceProgressMark() {
  if (!progress_flag) return;
  ++progress_step_;
  const char mark[2] = {kTurningMarks[progress_step_ % 4], '\b'};
  ConsoleWrite(std::string_view(mark, 2));
}

}  // namespace morvane
