#include <morvane/support/console/console_device.h>
#include <morvane/support/console/sound.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kBellSpacing{100};

SoundSeam sound_seam;
bool bell_rung = false;
Clock::time_point last_bell;

void HostPause(std::uint16_t ms) {
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void HostToneOn(std::uint16_t) {
  if (ConsoleTerminalDescriptor() < 0) return;  // no terminal: silent
  const Clock::time_point now = Clock::now();
  if (bell_rung && now - last_bell < kBellSpacing) return;
  bell_rung = true;
  last_bell = now;
  WriteToConsoleTerminal("\a");
}

}  // namespace

void Pause(std::uint16_t ms) {
  if (sound_seam.pause) {
    sound_seam.pause(ms);
  } else {
    HostPause(ms);
  }
}

void ToneOn(std::uint16_t hz) {
  if (sound_seam.tone_on) {
    sound_seam.tone_on(hz);
  } else {
    HostToneOn(hz);
  }
}

void ToneOff() {
  if (sound_seam.tone_off) sound_seam.tone_off();
}

SoundSeam SetSoundSeam(const SoundSeam& seam) {
  SoundSeam previous = sound_seam;
  sound_seam = seam;
  return previous;
}

}  // namespace morvane
