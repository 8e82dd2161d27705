// Replacing a file whole, the same steps on every host over the host's part
// (replacement_host.h): the old file held, the new contents written to a
// temporary, flushed, closed and put in place, or everything undone.
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/replacement.h>

#include <optional>

#include "replacement_host.h"

namespace morvane {

ReplacementFile::~ReplacementFile() {
  AbandonReplacement(*this);
}

bool BeginReplacement(std::string_view name, ReplacementFile& file) {
  AbandonReplacement(file);
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host || host->empty() || host->back() == kHostPathSeparator ||
      host->find('\0') != std::string::npos)
    return false;
  file.target = *host;
  OldFileSettings settings;
  if (!HoldReplacedFile(file, settings) || !CreateReplacementTemporary(file) ||
      !PassOnOldFileSettings(file, settings)) {
    AbandonReplacement(file);
    return false;
  }
  return true;
}

void WriteReplacement(ReplacementFile& file, std::string_view bytes) {
  if (file.contents == -1 || file.write_error != 0) return;
  file.write_error = WriteAll(file.contents, bytes.data(), bytes.size());
}

bool CommitReplacement(ReplacementFile& file) {
  bool done = file.contents != -1 && file.write_error == 0 && FlushReplacementToDisk(file.contents);
  if (file.contents != -1 && !CloseReplacementContents(file.contents)) done = false;
  file.contents = -1;
  if (done && PutReplacementInPlace(file)) {
    file.temporary.clear();
    SettleReplacement(file);
  } else {
    done = false;
  }
  AbandonReplacement(file);
  return done;
}

void AbandonReplacement(ReplacementFile& file) {
  CloseReplacementQuietly(file.contents);
  if (!file.temporary.empty()) RemoveReplacementTemporary(file.temporary);
  CloseReplacementQuietly(file.held);  // also releases the lock
  file.target.clear();
  file.temporary.clear();
  file.held_device = 0;
  file.held_inode = 0;
  file.write_error = 0;
}

}  // namespace morvane
