#pragma once
// Tones and pauses of the console, on the console terminal's tone (the
// platform's terminal device: on a terminal its bell, whatever the frequency,
// rung at most once in 100 ms; nothing to stop). Without a terminal, tones are
// silent. The console sends the bell character nowhere else (text output never
// rings). Tests record the exact sequence through the table entries tone_start,
// tone_stop and nanosleep.
#include <cstdint>

namespace morvane {

// Waits ms milliseconds.
void Pause(std::uint16_t ms);
// Starts a tone of hz hertz. A failed bell sets the pending I/O error 101.
void ToneOn(std::uint16_t hz);
// Stops the tone.
void ToneOff();

}  // namespace morvane
