#include <morvane/support/console/keyboard.h>
#include <morvane/support/console/sound.h>
#include <morvane/support/sound_signals.h>

#include <cstdint>

namespace morvane {
namespace {

// A positive number in the x87 extended format's precision: value = mantissa *
// 2^exponent, the mantissa's top bit set. Done in integers so that the result
// is the same on every machine (long double is not this format everywhere) and
// so that no octave, however high, can overflow.
struct Extended {
  std::uint64_t mantissa;
  int exponent;
};

// 32.625 = 261 / 8.
constexpr Extended kBaseFrequency{std::uint64_t{261} << 55, -58};
// 1.059463094 rounded to a 64-bit mantissa.
constexpr Extended kSemitone{0x879C7C960644C636u, -63};

// The full 128-bit product of two 64-bit numbers.
struct Product {
  std::uint64_t high, low;
};
Product Multiply64(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle =
      (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

// The product rounded to 64 bits, to nearest with ties to even.
Extended Multiply(Extended a, Extended b) {
  const Product p = Multiply64(a.mantissa, b.mantissa);  // at least 2^126
  Extended result{};
  std::uint64_t rest;  // the bits dropped, left-aligned
  if (p.high >> 63) {
    result = {p.high, a.exponent + b.exponent + 64};
    rest = p.low;
  } else {
    result = {(p.high << 1) | (p.low >> 63), a.exponent + b.exponent + 63};
    rest = p.low << 1;
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (rest > kHalf || (rest == kHalf && (result.mantissa & 1))) {
    if (++result.mantissa == 0) result = {kHalf, result.exponent + 1};
  }
  return result;
}

// The low 16 bits of the value rounded to an integer (ties to even).
std::uint16_t RoundedLow16Bits(Extended x) {
  if (x.exponent >= 16) return 0;  // a multiple of 2^16
  if (x.exponent >= 0) return static_cast<std::uint16_t>(x.mantissa << x.exponent);
  const int shift = -x.exponent;
  if (shift > 64) return 0;  // below one half
  const std::uint64_t whole = shift == 64 ? 0 : x.mantissa >> shift;
  const std::uint64_t rest = shift == 64 ? x.mantissa : x.mantissa << (64 - shift);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  const bool up = rest > kHalf || (rest == kHalf && (whole & 1));
  return static_cast<std::uint16_t>(whole + (up ? 1 : 0));
}

// The note numbers of an octave, lowest first.
constexpr std::int16_t kNoteNumbers[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct MelodyStep {
  std::int16_t octave;  // 0: a pause of ms
  std::int16_t note;
  std::uint16_t ms;
};
constexpr MelodyStep kMelody[] = {
    {3, 1, 500},  {3, 4, 500},  {3, 12, 250}, {4, 1, 1000}, {3, 8, 250}, {3, 11, 250},
    {3, 9, 250},  {3, 4, 500},  {3, 3, 250},  {3, 2, 1000}, {0, 0, 100}, {3, 2, 500},
    {3, 4, 500},  {3, 6, 250},  {3, 8, 1000}, {3, 6, 250},  {3, 4, 250}, {3, 3, 250},
    {3, 4, 500},  {4, 2, 250},  {4, 1, 1000}, {0, 0, 100},  {3, 6, 500}, {3, 9, 1000},
    {3, 11, 250}, {3, 9, 250},  {3, 8, 250},  {3, 9, 750},  {3, 6, 500}, {3, 4, 1000},
    {0, 0, 100},  {3, 4, 500},  {3, 7, 500},  {3, 8, 250},  {3, 9, 250}, {3, 8, 250},
    {3, 9, 250},  {3, 11, 750}, {3, 12, 500}, {4, 2, 1000},
};

}  // namespace

void Tone(std::uint16_t frequency, std::uint16_t duration) {
  ToneOn(frequency);
  Pause(duration);
  ToneOff();
}

std::uint16_t NoteFrequency(std::int16_t octave, std::int16_t note) {
  Extended x = kBaseFrequency;
  for (int i = 1; i <= octave; ++i) ++x.exponent;  // times 2.0, exact
  for (int i = 1; i <= note - 1; ++i) x = Multiply(x, kSemitone);
  return RoundedLow16Bits(x);
}

void PlayNote(std::int16_t octave, std::int16_t note, std::uint16_t duration) {
  const std::uint16_t frequency = NoteFrequency(octave, note);
  if (duration != 0) {
    Tone(frequency, duration);
  } else {
    ToneOn(frequency);
  }
}

void AlarmSignal() {
  Tone(1760, 120);
  Tone(880, 120);
  Tone(1760, 120);
  ToneOff();
}

void RiseFallSignal() {
  Pause(200);
  for (int i = 1; i <= 10; ++i) Tone(static_cast<std::uint16_t>(100 + 15 * i), 50);
  for (int i = 10; i >= 1; --i) Tone(static_cast<std::uint16_t>(100 + 15 * i), 50);
  ToneOff();
}

void TwoToneSignal() {
  Pause(200);
  for (int i = 0; i < 7; ++i) {
    PlayNote(4, kNoteNumbers[7], 180);
    Pause(40);
    PlayNote(4, kNoteNumbers[2], 180);
    Pause(40);
  }
  Pause(100);
  ToneOff();
}

void SweepSignal() {
  Pause(200);
  for (int f = 500; f <= 2000; ++f) Tone(static_cast<std::uint16_t>(f), 1);
  for (int f = 2000; f >= 500; --f) Tone(static_cast<std::uint16_t>(f), 1);
  ToneOff();
}

void PlayMelody() {
  for (const MelodyStep& step : kMelody) {
    if (step.octave == 0) {
      Pause(step.ms);
    } else {
      PlayNote(step.octave, step.note, step.ms);
    }
  }
  ToneOff();
}

void FlushKeyboard() {
  while (KeyWaiting()) GetKey();
}

char GetKeyAndFlush() {
  char key = GetKey();
  while (KeyWaiting()) key = GetKey();
  return key;
}

}  // namespace morvane
