// The ARMv8 crc32 and crc32c instructions, which compute the EDB88320 and the
// 82F63B78 register over eight bytes at a time: four streams side by side
// (crc_streams.h), the rest in one chain.
#include "crc_engine.h"

#if MORVANE_CRC_ARM64

#define MORVANE_STREAMS_TARGET __attribute__((target("+crc")))
#include <arm_acle.h>

#include "crc_streams.h"

namespace morvane::crc_internal {
namespace {

// Eight(crc, bytes) and One(crc, byte) of one polynomial's instructions.
template <std::uint32_t (*EightBytes)(std::uint32_t, std::uint64_t),
          std::uint32_t (*OneByte)(std::uint32_t, std::uint8_t)>
struct Crc32Instruction {
  MORVANE_STREAMS_TARGET static std::uint32_t Eight(const CrcEngine&, std::uint32_t crc,
                                                    std::uint64_t bytes) {
    return EightBytes(crc, bytes);
  }
  MORVANE_STREAMS_TARGET static std::uint32_t Rest(const CrcEngine&, std::uint32_t crc,
                                                   const unsigned char* data, std::size_t length) {
    for (; length >= 8; data += 8, length -= 8) crc = EightBytes(crc, LoadLittleEndian64(data));
    for (; length != 0; ++data, --length) crc = OneByte(crc, *data);
    return crc;
  }
};

MORVANE_STREAMS_TARGET inline std::uint32_t Crc32Eight(std::uint32_t crc, std::uint64_t bytes) {
  return __crc32d(crc, bytes);
}
MORVANE_STREAMS_TARGET inline std::uint32_t Crc32One(std::uint32_t crc, std::uint8_t byte) {
  return __crc32b(crc, byte);
}
MORVANE_STREAMS_TARGET inline std::uint32_t Crc32cEight(std::uint32_t crc, std::uint64_t bytes) {
  return __crc32cd(crc, bytes);
}
MORVANE_STREAMS_TARGET inline std::uint32_t Crc32cOne(std::uint32_t crc, std::uint8_t byte) {
  return __crc32cb(crc, byte);
}

}  // namespace

MORVANE_STREAMS_TARGET std::uint32_t UpdateCrc32Arm(const CrcEngine& engine, std::uint32_t crc,
                                                    const unsigned char* data, std::size_t length) {
  return UpdateStreams<Crc32Instruction<Crc32Eight, Crc32One>>(engine, crc, data, length);
}

MORVANE_STREAMS_TARGET std::uint32_t UpdateCrc32cArm(const CrcEngine& engine, std::uint32_t crc,
                                                     const unsigned char* data,
                                                     std::size_t length) {
  return UpdateStreams<Crc32Instruction<Crc32cEight, Crc32cOne>>(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_ARM64
