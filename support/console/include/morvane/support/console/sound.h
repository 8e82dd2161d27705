#pragma once
// Tones and pauses of the console. A terminal has no tone of a given pitch:
// ToneOn rings its bell whatever the frequency, and ToneOff has nothing to
// stop. Without a terminal, tones are silent. The console sends the bell
// character nowhere else (text output never rings).
#include <cstdint>

namespace morvane {

// Waits ms milliseconds.
void Pause(std::uint16_t ms);
// Starts a tone of hz hertz: rings the terminal's bell. A bell lasts far longer
// than the shortest tones (a sweep plays 1 ms tones), and some terminals play
// every bell they get in full, one after the other; so the bell is rung again
// only when the previous one was rung at least 100 ms before.
void ToneOn(std::uint16_t hz);
// Stops the tone: nothing to do on a terminal.
void ToneOff();

// Test seam for the tones and pauses (a null member keeps the real one), so that
// tests can record the exact sequence. Returns the previous seam.
struct SoundSeam {
  void (*tone_on)(std::uint16_t hz) = nullptr;
  void (*tone_off)() = nullptr;
  void (*pause)(std::uint16_t ms) = nullptr;
};
SoundSeam SetSoundSeam(const SoundSeam& seam);

}  // namespace morvane
