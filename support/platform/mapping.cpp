// A mapped file's view mapped, unmapped and released, the same on every host
// over the host's part (mapping_host.h).
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/mapping.h>

#include <limits>
#include <utility>

#include "mapping_host.h"

namespace morvane {

MappedFile::~MappedFile() {
  if (view != nullptr) UnmapHostView(view, static_cast<std::size_t>(size));
  ReleaseDescriptor(descriptor);  // also releases the lock
}

bool MapWholeFile(MappedFile& file) {
  if (file.descriptor == -1 || file.view != nullptr || file.size == 0 ||
      file.size > std::numeric_limits<std::size_t>::max()) {
    return false;
  }
  file.view = MapHostView(file.descriptor, static_cast<std::size_t>(file.size));
  return file.view != nullptr;
}

void UnmapWholeFile(MappedFile& file) {
  if (file.view == nullptr) return;
  UnmapHostView(file.view, static_cast<std::size_t>(file.size));
  file.view = nullptr;
}

void CloseMappedFile(MappedFile& file) {
  MappedFile released(std::move(file));  // its end unmaps and closes
}

}  // namespace morvane
