#include <fcntl.h>
#include <morvane/support/console/cursor_query.h>
#include <morvane/support/console/input_buffer.h>
#include <morvane/support/console/terminal_modes.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;
// A terminal answers within milliseconds; a slow link (ssh across the world, a
// serial line) may take much longer, and an answer that comes after we stopped
// waiting would reach the shell as typed text. So wait generously.
constexpr std::chrono::milliseconds kAnswerWait{1000};
// Instances started together take turns; each holds the lock for one round trip.
constexpr std::chrono::milliseconds kLockWait{3000};

constexpr char kEscape = '\x1b';

bool IsParameterByte(char c) {
  return (c >= 0x20 && c <= 0x3F);
}
bool IsFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// "12;5" -> row 12, column 5.
std::optional<CursorPosition> ParsePosition(std::string_view parameters) {
  int numbers[2] = {0, 0};
  int index = 0;
  bool digit_seen = false;
  for (char c : parameters) {
    if (c == ';' && index == 0 && digit_seen) {
      index = 1;
      digit_seen = false;
    } else if (c >= '0' && c <= '9') {
      if (numbers[index] < 100000) numbers[index] = numbers[index] * 10 + (c - '0');
      digit_seen = true;
    } else {
      return std::nullopt;
    }
  }
  if (index != 1 || !digit_seen || numbers[0] < 1 || numbers[1] < 1) return std::nullopt;
  return CursorPosition{numbers[1], numbers[0]};
}

// The device's own name, so that the lock is taken on a description of our own
// (a lock on the inherited descriptor would be shared with every sibling) and on
// the same inode whichever way another instance reached the terminal.
std::string DevicePath(int fd) {
  const char* name = ttyname(fd);
  if (name && std::strcmp(name, "/dev/tty") != 0) return name;
  // Reached through /dev/tty: find the real device by its number.
  unsigned int device = 0;
  if (ioctl(fd, TIOCGDEV, &device) != 0) return {};
  for (int standard = 0; standard <= 2; ++standard) {
    struct stat st;
    if (isatty(standard) && fstat(standard, &st) == 0 && st.st_rdev == device) {
      const char* other = ttyname(standard);
      if (other && std::strcmp(other, "/dev/tty") != 0) return other;
    }
  }
  const unsigned int major = (device >> 8) & 0xfff;
  const unsigned int minor = (device & 0xff) | ((device >> 12) & 0xfff00);
  if (major >= 136 && major <= 143) {  // pseudo-terminal slaves
    std::string path = "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_rdev == device) return path;
  }
  return {};
}

bool LockWithin(int fd, std::chrono::milliseconds limit) {
  const Clock::time_point give_up = Clock::now() + limit;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= give_up) return false;
    poll(nullptr, 0, 10);
  }
}

bool InputWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) != 0 || waiting > 0;
}

bool InForeground(int fd) {
  return tcgetpgrp(fd) == getpgrp();
}

bool WriteRequest(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Sends the requests and reads until the device-attributes answer or the end of
// the wait. Must run with the modes changed and the lock held.
TerminalAnswers RoundTrip(int fd) {
  TerminalAnswers answers;
  if (!WriteRequest(fd, "\x1b[6n\x1b[c")) return answers;
  const Clock::time_point give_up = Clock::now() + kAnswerWait;
  std::string pending;
  while (!answers.attributes) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char chunk[256];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    pending.erase(0, ScanTerminalAnswers(pending, false, answers));
  }
  ScanTerminalAnswers(pending, true, answers);
  return answers;
}

}  // namespace

std::size_t ScanTerminalAnswers(std::string_view bytes, bool at_end, TerminalAnswers& answers) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEscape) {
      answers.typed += bytes[i++];
      continue;
    }
    if (i + 1 == bytes.size()) {
      if (!at_end) return i;
      answers.typed += bytes[i++];
      continue;
    }
    if (bytes[i + 1] != '[') {  // a lone ESC, or ESC and a key: typed
      answers.typed += bytes[i++];
      continue;
    }
    std::size_t j = i + 2;
    while (j < bytes.size() && IsParameterByte(bytes[j])) ++j;
    if (j == bytes.size()) {
      if (!at_end) return i;
      answers.typed.append(bytes.substr(i));
      return bytes.size();
    }
    if (!IsFinalByte(bytes[j])) {  // not a sequence after all
      answers.typed.append(bytes.substr(i, j - i));
      i = j;
      continue;
    }
    const std::string_view parameters = bytes.substr(i + 2, j - i - 2);
    const char final_byte = bytes[j];
    std::optional<CursorPosition> position;
    if (final_byte == 'R' && !answers.position) position = ParsePosition(parameters);
    if (position) {
      answers.position = position;
    } else if (final_byte == 'c' && !answers.attributes && !parameters.empty() &&
               parameters[0] == '?') {
      answers.attributes = true;
    } else {  // a key's sequence (cursor keys, function keys)
      answers.typed.append(bytes.substr(i, j + 1 - i));
    }
    i = j + 1;
  }
  return i;
}

std::optional<CursorPosition> AskCursorPosition(int fd) {
  if (!isatty(fd) || !InForeground(fd)) return std::nullopt;
  const std::string path = DevicePath(fd);
  if (path.empty()) return std::nullopt;
  const int device = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (device < 0) return std::nullopt;
  std::optional<CursorPosition> result;
  if (LockWithin(device, kLockWait)) {
    // Input is looked for only now: before, it may be another instance's answer,
    // about to be read by that instance. And the wait may have been long.
    if (InForeground(device) && !InputWaiting(device) &&
        BeginTerminalModes(
            device,
            TerminalModeChange{
                .clear_input = 0, .clear_local = ICANON | ECHO, .min_bytes = 1, .tenths = 0})) {
      TerminalAnswers answers = RoundTrip(device);
      EndTerminalModes();
      KeepConsoleInput(answers.typed);
      result = answers.position;
    }
    flock(device, LOCK_UN);
  }
  close(device);
  return result;
}

}  // namespace morvane
