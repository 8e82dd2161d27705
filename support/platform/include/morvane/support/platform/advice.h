#pragma once
// Hints to the kernel about how an open file will be read. Hints only: a
// failure changes nothing and sets no I/O error.
#include <morvane/support/platform/file.h>

namespace morvane {

// The file will be read once from start to end: read ahead generously.
void AdviseSequential(BinaryFile& file);

}  // namespace morvane
