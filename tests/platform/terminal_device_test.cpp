// The terminal device's own decisions, on replaced system calls: when the bell
// rings for a tone, how reads end, how writes get through a full device. Its
// work on a real terminal is tested by the console's tests.
#include <gtest/gtest.h>
#include <morvane/support/platform/system_calls.h>
#include <morvane/support/platform/terminal_device.h>

#include <cerrno>
#include <string>
#include <vector>

namespace morvane {
namespace {

// The descriptor the fakes answer for. RecordWrite, ScriptedPoll and ScriptedRead hand calls on
// other descriptors to the host, so the rest of the process, such as the test runner's output,
// keeps working.
constexpr int kFakeTerminal = 900;
// Nanoseconds that FakeClock reports. The tone tests share this and nothing resets it between
// them, so a test must itself place it far enough from the last bell.
std::int64_t now_ns = 0;
std::string written;

// Splits now_ns into whole seconds and the rest, because tv_nsec must stay below one second:
// 1'050'000'000 becomes 1 s and 50'000'000 ns.
int FakeClock(clockid_t, timespec* time) {
  time->tv_sec = static_cast<time_t>(now_ns / 1'000'000'000);
  time->tv_nsec = static_cast<long>(now_ns % 1'000'000'000);
  return 0;
}

ssize_t RecordWrite(int descriptor, const void* bytes, size_t count) {
  if (descriptor != kFakeTerminal) return kHostSystemCalls.write(descriptor, bytes, count);
  written.append(static_cast<const char*>(bytes), count);
  return static_cast<ssize_t>(count);
}

TEST(TerminalTone, RingsTheBellAtMostOnceIn100Ms) {
  ScopedSystemCall<&SystemCalls::clock_gettime> clock(FakeClock);
  ScopedSystemCall<&SystemCalls::write> write(RecordWrite);
  // Far from any bell rung before in this process.
  const std::int64_t start = std::int64_t{1'000'000} * 1'000'000'000;
  const struct {
    std::int64_t after_ns;
    const char* bell;
  } tones[] = {
      {0, "\a"},              // the first tone rings
      {50'000'000, ""},       // too soon
      {99'999'999, ""},       // still too soon after the bell
      {100'000'000, "\a"},    // 100 ms after the bell
      {150'000'000, ""},      //
      {1'000'000'000, "\a"},  //
  };
  // The 100 ms run from the last bell, not from the last tone: the bell at 100'000'000 silences
  // the tone at 150'000'000, and the tone at 1'000'000'000 comes 900 ms after that bell. A silent
  // tone still returns true.
  for (const auto& tone : tones) {
    written.clear();
    now_ns = start + tone.after_ns;
    EXPECT_TRUE(StartTone(TerminalHandle{kFakeTerminal}, 440));
    StopTone(TerminalHandle{kFakeTerminal});
    // Checked after StopTone, so stopping must not write anything either.
    EXPECT_EQ(written, tone.bell) << tone.after_ns;
  }
  written.clear();
  // One second past the last bell, so the 100 ms limit cannot be what keeps the next tone silent.
  now_ns += 1'000'000'000;
  EXPECT_TRUE(StartTone(TerminalHandle{}, 440));  // no terminal: silent
  EXPECT_EQ(written, "");
}

TEST(TerminalTone, AFailedBellIsReported) {
  ScopedSystemCall<&SystemCalls::clock_gettime> clock(FakeClock);
  ScopedSystemCall<&SystemCalls::write> write(+[](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  });
  // An hour past the time the previous test left, so a bell is due and the failing write is
  // reached; a tone silenced by the limit would return true.
  now_ns += std::int64_t{3600} * 1'000'000'000;
  EXPECT_FALSE(StartTone(TerminalHandle{kFakeTerminal}, 440));
}

// Scripted results of poll and read on the fake terminal.
struct Step {
  int poll_result;  // -1: fails with poll_errno
  int poll_errno;
  ssize_t read_result;  // -1: fails with read_errno; else that many 'k' bytes
  int read_errno;
};
// The script of the current case. One step serves a poll and the read that follows it; next_step
// is the index of the step in use.
std::vector<Step> steps;
std::size_t next_step = 0;
int polls = 0;

// A poll that reports input leaves next_step alone, so the following read takes its result from
// the same step. A failure or a timeout has no read after it and uses the step up here.
int ScriptedPoll(pollfd* descriptors, nfds_t count, int wait_ms) {
  if (count != 1 || descriptors[0].fd != kFakeTerminal)
    return kHostSystemCalls.poll(descriptors, count, wait_ms);
  ++polls;
  // at() throws when the code under test makes more calls than the script has steps, which fails
  // the test instead of reading past the end.
  const Step& step = steps.at(next_step);
  if (step.poll_result < 0) {
    ++next_step;
    errno = step.poll_errno;
    return -1;
  }
  descriptors[0].revents = step.poll_result > 0 ? POLLIN : 0;
  if (step.poll_result == 0) ++next_step;
  return step.poll_result;
}

ssize_t ScriptedRead(int descriptor, void* buffer, size_t count) {
  if (descriptor != kFakeTerminal) return kHostSystemCalls.read(descriptor, buffer, count);
  const Step& step = steps.at(next_step++);
  if (step.read_result < 0) {
    errno = step.read_errno;
    return -1;
  }
  // Like a real read, never fills more than the caller's buffer holds: 100 scripted bytes with
  // room for 8 give 8.
  const std::size_t n = std::min(count, static_cast<std::size_t>(step.read_result));
  std::fill_n(static_cast<char*>(buffer), n, 'k');
  return static_cast<ssize_t>(n);
}

TEST(TerminalInput, ReadsEndAsTheWaitAndTheDeviceSay) {
  ScopedSystemCall<&SystemCalls::poll> poll(ScriptedPoll);
  ScopedSystemCall<&SystemCalls::read> read(ScriptedRead);
  const struct {
    const char* name;
    std::vector<Step> script;
    int wait_ms;
    InputStatus status;
    std::size_t count;
    int polls;
  } cases[] = {
      {"bytes", {{1, 0, 3, 0}}, -1, InputStatus::kBytes, 3, 1},
      {"at most the capacity", {{1, 0, 100, 0}}, -1, InputStatus::kBytes, 8, 1},
      {"nothing within the wait", {{0, 0, 0, 0}}, 100, InputStatus::kNothing, 0, 1},
      {"a signal during the wait", {{-1, EINTR, 0, 0}, {1, 0, 1, 0}}, 0, InputStatus::kBytes, 1, 2},
      {"a signal during the read",
       {{1, 0, -1, EINTR}, {1, 0, 2, 0}},
       -1,
       InputStatus::kBytes,
       2,
       2},
      {"nothing after all, not waiting", {{1, 0, -1, EAGAIN}}, 0, InputStatus::kNothing, 0, 1},
      {"end of input", {{1, 0, 0, 0}}, -1, InputStatus::kEnded, 0, 1},
      {"hang-up", {{1, 0, -1, EIO}}, 0, InputStatus::kEnded, 0, 1},
      {"a poll that fails", {{-1, EBADF, 0, 0}}, -1, InputStatus::kEnded, 0, 1},
  };
  for (const auto& c : cases) {
    steps = c.script;
    next_step = 0;
    polls = 0;
    char buffer[8];
    const InputRead got =
        ReadInput(TerminalHandle{kFakeTerminal}, buffer, sizeof buffer, c.wait_ms);
    EXPECT_EQ(got.status, c.status) << c.name;
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_EQ(polls, c.polls) << c.name;
    // The script must be used up. Too many calls are caught by at(), too few only here.
    EXPECT_EQ(next_step, c.script.size()) << c.name;
  }
}

TEST(TerminalOutput, GetsThroughPartialWritesSignalsAndAFullDevice) {
  // Static because a lambda turned into a plain function pointer cannot capture locals. Set to
  // zero separately, since the initialization of a static happens only once even if the test is
  // repeated.
  static int calls;
  calls = 0;
  written.clear();
  ScopedSystemCall<&SystemCalls::write> write(+[](int, const void* bytes, size_t count) -> ssize_t {
    // The text has 7 bytes. The first call takes 2, the next two take none, and the fourth gets
    // the other 5, so a writer that repeats or skips bytes changes the recorded text.
    switch (calls++) {
      case 0:  // part of it
        written.append(static_cast<const char*>(bytes), 2);
        return 2;
      case 1:
        errno = EINTR;
        return -1;
      case 2:  // the device is full
        errno = EAGAIN;
        return -1;
      default:
        written.append(static_cast<const char*>(bytes), count);
        return static_cast<ssize_t>(count);
    }
  });
  static int waits_for_room;
  waits_for_room = 0;
  ScopedSystemCall<&SystemCalls::poll> poll(+[](pollfd* descriptors, nfds_t, int) {
    if (descriptors[0].events == POLLOUT) ++waits_for_room;
    return 1;
  });
  EXPECT_TRUE(WriteToDevice(TerminalHandle{kFakeTerminal}, "\x1b[0mabc"));
  EXPECT_EQ(written, "\x1b[0mabc");
  // Only the full device leads to a wait for room; the interrupted write is tried again without
  // one.
  EXPECT_EQ(waits_for_room, 1);

  ScopedSystemCall<&SystemCalls::write> broken(+[](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  });
  // EIO ends the write with false, unlike EINTR and EAGAIN above, which are retried.
  EXPECT_FALSE(WriteToDevice(TerminalHandle{kFakeTerminal}, "x"));
}

}  // namespace
}  // namespace morvane
