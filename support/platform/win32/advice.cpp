#include <morvane/support/platform/advice.h>

namespace morvane {

// Windows takes its read-ahead hint when a file is opened
// (FILE_FLAG_SEQUENTIAL_SCAN); its cache manager already reads ahead for a file
// read from start to end, so there is nothing to add once it is open.
void AdviseSequential(BinaryFile&) {}

}  // namespace morvane
