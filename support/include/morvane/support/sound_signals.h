#pragma once
// Acoustic signals and two keyboard-buffer helpers: a tone of given pitch and
// length, a note of an equal-tempered scale, four fixed signals, a melody,
// discarding waiting keys, and reading a key while discarding those after it.
// Everything goes through the console's ToneOn, ToneOff, Pause, KeyWaiting and
// GetKey, and blocks until it has finished.
#include <cstdint>

namespace morvane {

// ToneOn(frequency), Pause(duration), ToneOff.
void Tone(std::uint16_t frequency, std::uint16_t duration);

// The frequency of a note: 32.625 Hz (octave 0, note 1) doubled once for each
// octave from 1 to octave, times 1.059463094 once for each note from 2 to note,
// multiplied one step after another in extended precision (64-bit mantissa,
// each product rounded to nearest, ties to even), then rounded to an integer
// (ties to even); the frequency is the low 16 bits of that integer, so a note
// too high for 16 bits gives those bits (octave 12, note 1: 133632 Hz gives
// 2560) and never undefined behaviour.
std::uint16_t NoteFrequency(std::int16_t octave, std::int16_t note);
// Tone(NoteFrequency(octave, note), duration); with duration 0 only ToneOn, and
// the tone sounds until something calls ToneOff.
void PlayNote(std::int16_t octave, std::int16_t note, std::uint16_t duration);

// 1760, 880, 1760 Hz for 120 ms each.
void AlarmSignal();
// 115 to 250 Hz and back down in steps of 15 Hz, 50 ms each.
void RiseFallSignal();
// Octave 4 notes 8 and 3, seven times.
void TwoToneSignal();
// 500 to 2000 Hz and back down, 1 ms per hertz.
void SweepSignal();
// A fixed tune of 37 notes, 18 550 ms.
void PlayMelody();

// Reads and drops every key waiting; returns at once when none is.
void FlushKeyboard();
// Reads a key (waiting for one), then every key waiting after it; returns the
// last one read (for a key that gives 0 and a scan code, the scan code).
char GetKeyAndFlush();

}  // namespace morvane
