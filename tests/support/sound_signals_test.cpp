// Sound and keyboard signals: the exact sequences of tones and pauses, recorded
// through the table's tone and sleep entries, and the key helpers on keys typed
// through its read entries.
#include <gtest/gtest.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/platform/system_calls.h>
#include <morvane/support/sound_signals.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace morvane {
namespace {

// What the console was asked to do: {'+', Hz} tone on, {'-', 0} tone off,
// {'p', ms} pause.
struct Event {
  char kind;
  int value;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.kind << e.value;
}

std::vector<Event> events;
// Standard input is a stream holding these keys; when they are used up and the
// keyboard waits, the input ends.
std::string typed_keys;
int key_reads = 0;

constexpr int kStandardInput = 0;

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    typed_keys.clear();
    key_reads = 0;
  }

 private:
  ScopedSystemCall<&SystemCalls::tone_start> tone_start_{+[](int, unsigned hz) {
    events.push_back({'+', static_cast<int>(hz)});
    return 0;
  }};
  ScopedSystemCall<&SystemCalls::tone_stop> tone_stop_{+[](int) {
    events.push_back({'-', 0});
    return 0;
  }};
  ScopedSystemCall<&SystemCalls::nanosleep> sleep_{+[](const timespec* duration, timespec*) {
    events.push_back(
        {'p', static_cast<int>(duration->tv_sec * 1000 + duration->tv_nsec / 1000000)});
    return 0;
  }};
  ScopedSystemCall<&SystemCalls::isatty> isatty_{
      +[](int fd) { return fd == kStandardInput ? 0 : kHostSystemCalls.isatty(fd); }};
  ScopedSystemCall<&SystemCalls::poll> poll_{+[](pollfd* fds, nfds_t count, int wait_ms) {
    if (count != 1 || fds[0].fd != kStandardInput)
      return kHostSystemCalls.poll(fds, count, wait_ms);
    if (typed_keys.empty() && wait_ms == 0) return 0;
    fds[0].revents = POLLIN;  // a key, or the end of input
    return 1;
  }};
  ScopedSystemCall<&SystemCalls::read> read_{+[](int fd, void* buffer, size_t count) -> ssize_t {
    if (fd != kStandardInput) return kHostSystemCalls.read(fd, buffer, count);
    ++key_reads;
    if (typed_keys.empty() || count == 0) return 0;
    *static_cast<char*>(buffer) = typed_keys[0];
    typed_keys.erase(0, 1);
    return 1;
  }};
};

std::vector<Event> ToneEvents(int hz, int ms) {
  return {{'+', hz}, {'p', ms}, {'-', 0}};
}

void AppendTone(std::vector<Event>& to, int hz, int ms) {
  for (const Event& e : ToneEvents(hz, ms)) to.push_back(e);
}

// The tones played, as (Hz, ms), and the total time of tones and pauses.
struct Played {
  std::vector<std::pair<int, int>> tones;
  int total_ms = 0;
};
Played TonesOf(const std::vector<Event>& recorded) {
  Played played;
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    if (recorded[i].kind == 'p') played.total_ms += recorded[i].value;
    if (recorded[i].kind == '+' && i + 1 < recorded.size() && recorded[i + 1].kind == 'p')
      played.tones.emplace_back(recorded[i].value, recorded[i + 1].value);
  }
  return played;
}

TEST_F(SignalsTest, Tone) {
  Tone(440, 50);
  EXPECT_EQ(events, ToneEvents(440, 50));
}

TEST_F(SignalsTest, NoteFrequenciesOfOctaves0To4) {
  const int expected[5][12] = {
      {33, 35, 37, 39, 41, 44, 46, 49, 52, 55, 58, 62},
      {65, 69, 73, 78, 82, 87, 92, 98, 104, 110, 116, 123},
      {130, 138, 146, 155, 164, 174, 185, 196, 207, 219, 233, 246},
      {261, 277, 293, 310, 329, 348, 369, 391, 414, 439, 465, 493},
      {522, 553, 586, 621, 658, 697, 738, 782, 829, 878, 930, 985},
  };
  for (int octave = 0; octave <= 4; ++octave)
    for (int note = 1; note <= 12; ++note)
      EXPECT_EQ(NoteFrequency(static_cast<std::int16_t>(octave), static_cast<std::int16_t>(note)),
                expected[octave][note - 1])
          << "octave " << octave << " note " << note;
}

TEST_F(SignalsTest, NoteFrequencyEdges) {
  EXPECT_EQ(NoteFrequency(2, 1), 130);  // 130.5: the half goes to the even neighbour
  EXPECT_EQ(NoteFrequency(0, 1), 33);   // 32.625
  EXPECT_EQ(NoteFrequency(-3, 0), 33);  // no multiplications below octave 1 and note 2
  EXPECT_EQ(NoteFrequency(-32768, -32768), 33);
  EXPECT_EQ(NoteFrequency(6, 1), 2088);
  // Beyond 16 bits: the low 16 bits of the rounded value.
  EXPECT_EQ(NoteFrequency(12, 1), 133632 & 0xFFFF);
  EXPECT_EQ(NoteFrequency(11, 1), 66816 & 0xFFFF);
  EXPECT_EQ(NoteFrequency(100, 1), 0);  // a multiple of 2^16
  EXPECT_EQ(NoteFrequency(32767, 32767), 0);
}

// The same multiplications in the x87 extended format, where the machine has
// it, for many more notes than the table.
TEST_F(SignalsTest, NoteFrequenciesAgreeWithExtendedPrecision) {
#if LDBL_MANT_DIG == 64
  for (int octave = 0; octave <= 30; ++octave) {
    for (int note = 1; note <= 40; ++note) {
      long double x = 32.625L;
      for (int i = 1; i <= octave; ++i) x *= 2.0L;
      for (int i = 1; i <= note - 1; ++i) x *= 1.059463094L;
      const auto rounded = static_cast<std::uint64_t>(std::nearbyint(x));
      EXPECT_EQ(NoteFrequency(static_cast<std::int16_t>(octave), static_cast<std::int16_t>(note)),
                static_cast<std::uint16_t>(rounded))
          << "octave " << octave << " note " << note;
    }
  }
#else
  GTEST_SKIP() << "long double is not the 64-bit-mantissa extended format here";
#endif
}

TEST_F(SignalsTest, PlayNote) {
  PlayNote(3, 10, 250);
  EXPECT_EQ(events, ToneEvents(439, 250));
  events.clear();
  PlayNote(4, 1, 0);  // duration 0: the tone stays on
  EXPECT_EQ(events, (std::vector<Event>{{'+', 522}}));
}

TEST_F(SignalsTest, AlarmSignal) {
  AlarmSignal();
  std::vector<Event> expected;
  AppendTone(expected, 1760, 120);
  AppendTone(expected, 880, 120);
  AppendTone(expected, 1760, 120);
  expected.push_back({'-', 0});
  EXPECT_EQ(events, expected);
}

TEST_F(SignalsTest, RiseFallSignal) {
  RiseFallSignal();
  std::vector<Event> expected = {{'p', 200}};
  for (int hz : {115, 130, 145, 160, 175, 190, 205, 220, 235, 250,
                 250, 235, 220, 205, 190, 175, 160, 145, 130, 115})
    AppendTone(expected, hz, 50);
  expected.push_back({'-', 0});
  EXPECT_EQ(events, expected);
}

TEST_F(SignalsTest, TwoToneSignal) {
  TwoToneSignal();
  std::vector<Event> expected = {{'p', 200}};
  for (int i = 0; i < 7; ++i) {
    AppendTone(expected, 782, 180);
    expected.push_back({'p', 40});
    AppendTone(expected, 586, 180);
    expected.push_back({'p', 40});
  }
  expected.push_back({'p', 100});
  expected.push_back({'-', 0});
  EXPECT_EQ(events, expected);
}

TEST_F(SignalsTest, SweepSignal) {
  SweepSignal();
  std::vector<Event> expected = {{'p', 200}};
  for (int hz = 500; hz <= 2000; ++hz) AppendTone(expected, hz, 1);
  for (int hz = 2000; hz >= 500; --hz) AppendTone(expected, hz, 1);
  expected.push_back({'-', 0});
  EXPECT_EQ(events, expected);
  EXPECT_EQ(TonesOf(events).tones.size(), 3002u);
}

TEST_F(SignalsTest, PlayMelody) {
  PlayMelody();
  const std::vector<std::pair<int, int>> notes = {
      {261, 500},  {310, 500},  {493, 250},  {522, 1000}, {391, 250}, {465, 250},  {414, 250},
      {310, 500},  {293, 250},  {277, 1000}, {277, 500},  {310, 500}, {348, 250},  {391, 1000},
      {348, 250},  {310, 250},  {293, 250},  {310, 500},  {553, 250}, {522, 1000}, {348, 500},
      {414, 1000}, {465, 250},  {414, 250},  {391, 250},  {414, 750}, {348, 500},  {310, 1000},
      {310, 500},  {369, 500},  {391, 250},  {414, 250},  {391, 250}, {414, 250},  {465, 750},
      {493, 500},  {553, 1000},
  };
  const Played played = TonesOf(events);
  EXPECT_EQ(played.tones, notes);
  EXPECT_EQ(played.tones.size(), 37u);
  EXPECT_EQ(played.total_ms, 18550);
  // The pauses of 100 ms after notes 10, 20 and 28, and the tone off at the end.
  std::vector<std::size_t> pauses_after;
  int notes_so_far = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind == '+') ++notes_so_far;
    if (events[i].kind == 'p' && (i == 0 || events[i - 1].kind != '+')) {
      EXPECT_EQ(events[i].value, 100);
      pauses_after.push_back(static_cast<std::size_t>(notes_so_far));
    }
  }
  EXPECT_EQ(pauses_after, (std::vector<std::size_t>{10, 20, 28}));
  EXPECT_EQ(events.back(), (Event{'-', 0}));
  EXPECT_EQ(events[events.size() - 2], (Event{'-', 0}));
}

TEST_F(SignalsTest, FlushKeyboard) {
  FlushKeyboard();  // nothing waiting: no key is read
  EXPECT_EQ(key_reads, 0);
  typed_keys = "abc";
  FlushKeyboard();
  EXPECT_EQ(typed_keys, "");
  EXPECT_EQ(key_reads, 3);
}

TEST_F(SignalsTest, GetKeyAndFlush) {
  typed_keys = "xyz";
  EXPECT_EQ(GetKeyAndFlush(), 'z');
  EXPECT_EQ(typed_keys, "");
  typed_keys = std::string("\0H", 2);  // a cursor key: 0, then its scan code
  EXPECT_EQ(GetKeyAndFlush(), 'H');
  EXPECT_EQ(key_reads, 5);
  // Waits for one key (here: the end of input). The keyboard stays at the end
  // of its input once there, so this runs in a child process of its own.
  typed_keys = "";
  EXPECT_EXIT(std::exit(GetKeyAndFlush() == '\x1b' && key_reads == 6 ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace morvane
