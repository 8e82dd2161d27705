#pragma once
// Hooks for morvane's own tests, benchmarks and fuzz targets: they force one
// CRC path to measure or check it. Never installed: the library itself always
// takes the fastest path the CPU supports for each polynomial.
#include <morvane/crc/crc_calculator.h>

namespace morvane {

// Every calculator built from now on uses path (a dedicated path only for its
// own polynomials; the others take the fastest general path). Returns false,
// changing nothing, when the path is not available here.
bool ForceCrcPath(CrcPath path);
// Back to the fastest path for each polynomial.
void ResetCrcPath();
// Reads the CPU's features again (ARM64: through the platform's getauxval
// entry) and resets the path.
void RedetectCrcPaths();

}  // namespace morvane
