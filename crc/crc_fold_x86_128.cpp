// Folding on 128-bit vectors with PCLMULQDQ: the baseline of every x86-64 CPU
// since 2010.
#define MORVANE_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))
#include "crc_fold_x86.h"

#if MORVANE_CRC_X86_64

namespace morvane::crc_internal {

MORVANE_FOLD_ENTRY(UpdateFold128, Vector128)

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64
