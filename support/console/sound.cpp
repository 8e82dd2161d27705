/*
 * Forwards tones to the console's terminal and pauses to the platform's sleep; a failed tone start
 * sets the pending I/O error.
 */
#include <morvane/support/console/console_device.h>
#include <morvane/support/console/sound.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/terminal_device.h>

namespace morvane {

void Pause(std::uint16_t ms) {
  SleepMilliseconds(ms);
}

void ToneOn(std::uint16_t hz) {
  if (!StartTone(ConsoleTerminal(), hz)) SetIoError(kIoWriteError);
}

void ToneOff() {
  StopTone(ConsoleTerminal());
}

}  // namespace morvane
