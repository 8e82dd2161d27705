#include "common/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace morvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Written by the launcher to the terminal once the last program has ended: the
// output up to it is all there is, however late the pseudo-terminal delivers
// it. An application-program command, which a terminal would ignore, in
// capitals (so that no output setting changes it) and without a line end.
constexpr std::string_view kEndMark = "\x1b_MORVANE-HARNESS-END\x1b\\";

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      throw std::runtime_error("write to the pseudo-terminal failed");
    }
  }
}

void SetCloseOnExec(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// The program side: runs in the launcher, the leader of a new session whose
// controlling terminal is the pseudo-terminal. Like a job-control shell it puts
// the instances into a process group of their own (so that job control applies
// to them: a group whose parent is in another session would be orphaned, and the
// system would discard its stop signals) and, unless asked for the background,
// makes that group the terminal's foreground group before they start. Reports
// "P pid" for each instance and "X exit signal stopped" as each one ends, and
// writes the end mark to the terminal after the last.
[[noreturn]] void RunLauncher(const std::vector<std::string>& argv, const TerminalOptions& options,
                              int slave, int report) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  int go[2];
  if (pipe(go) != 0) _exit(1);
  std::vector<pid_t> children;
  pid_t group = 0;
  for (int i = 0; i < options.instances; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, group);
      close(go[1]);
      char ignored;
      while (read(go[0], &ignored, 1) < 0 && errno == EINTR) {
      }  // until the launcher has set up the group
      close(go[0]);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGCHLD})
        signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      setenv("TERM", "xterm", 1);
      for (const std::string& item : options.environment_overrides) {
        auto eq = item.find('=');
        if (eq == std::string::npos)
          unsetenv(item.c_str());
        else
          setenv(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid < 0) _exit(1);
    if (group == 0) group = pid;
    setpgid(pid, group);
    children.push_back(pid);
    std::string line = "P " + std::to_string(pid) + "\n";
    if (write(report, line.data(), line.size()) < 0) _exit(1);
  }
  if (!options.background) {
    signal(SIGTTOU, SIG_IGN);  // the launcher gives the terminal away
    tcsetpgrp(slave, group);
  }
  close(go[0]);
  close(go[1]);
  for (std::size_t left = children.size(); left > 0;) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, WUNTRACED);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    std::string line;
    if (WIFSTOPPED(status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      line = "X -1 0 1\n";
    } else if (WIFEXITED(status)) {
      line = "X " + std::to_string(WEXITSTATUS(status)) + " 0 0\n";
    } else {
      line = "X -1 " + std::to_string(WTERMSIG(status)) + " 0\n";
    }
    if (write(report, line.data(), line.size()) < 0) _exit(1);
    --left;
  }
  // Behind the programs' own output on the terminal. SIGTTOU ignored: a
  // program may have set TOSTOP and left the launcher in the background.
  signal(SIGTTOU, SIG_IGN);
  for (std::size_t done = 0; done < kEndMark.size();) {
    ssize_t n = write(slave, kEndMark.data() + done, kEndMark.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      _exit(1);
    }
  }
  _exit(0);
}

struct PendingReply {
  Clock::time_point due;
  std::string bytes;
};

void DiscardOutput(const char*, std::size_t, void*) {}

class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, DiscardOutput, nullptr);  // the harness answers itself
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  TerminalCell CellAt(int row, int col) const {
    VTermScreenCell cell;
    std::memset(&cell, 0, sizeof cell);
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    TerminalCell out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(out.text, cell.chars[i]);
    if (out.text.empty()) out.text = " ";
    out.foreground = ColourIndex(cell.fg, true);
    out.background = ColourIndex(cell.bg, false);
    out.bold = cell.attrs.bold;
    out.blink = cell.attrs.blink;
    out.reverse = cell.attrs.reverse;
    out.underline = cell.attrs.underline != 0;
    return out;
  }

 private:
  static int ColourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct RGB colour: not used by the console
  }
  static void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  VTerm* vt_;
  VTermScreen* screen_;
};

// Finds the terminal requests in the output stream, also when a request is
// split between two reads.
class RequestScanner {
 public:
  enum Request { kNone, kCursorPosition, kDeviceAttributes };
  // Appends bytes; returns the requests completed in them, in order.
  std::vector<Request> Scan(const std::string& bytes) {
    std::vector<Request> found;
    for (char c : bytes) {
      if (c == '\x1b') {
        sequence_ = "\x1b";
        continue;
      }
      if (sequence_.empty()) continue;
      sequence_ += c;
      if (sequence_.size() == 2 && c != '[') {
        sequence_.clear();
      } else if (sequence_.size() > 2 && c >= 0x40 && c <= 0x7E) {
        if (sequence_ == "\x1b[6n") found.push_back(kCursorPosition);
        if (sequence_ == "\x1b[c" || sequence_ == "\x1b[0c") found.push_back(kDeviceAttributes);
        sequence_.clear();
      } else if (sequence_.size() > 16) {
        sequence_.clear();
      }
    }
    return found;
  }

 private:
  std::string sequence_;
};

// Separates the programs' output from the end mark, which a read may bring in
// pieces: holds back a tail that could begin the mark.
class EndMarkFilter {
 public:
  // Appends bytes read; returns those that are surely the programs' output.
  std::string Take(const std::string& bytes) {
    pending_ += bytes;
    if (!seen_) {
      const std::size_t at = pending_.find(kEndMark);
      if (at != std::string::npos) {
        seen_ = true;
        pending_.erase(at, kEndMark.size());
      }
    }
    std::size_t keep = 0;
    if (!seen_) {
      for (std::size_t length = std::min(pending_.size(), kEndMark.size() - 1); length > 0;
           --length) {
        if (std::string_view(pending_).substr(pending_.size() - length) ==
            kEndMark.substr(0, length)) {
          keep = length;
          break;
        }
      }
    }
    std::string out = pending_.substr(0, pending_.size() - keep);
    pending_.erase(0, pending_.size() - keep);
    return out;
  }
  bool Seen() const { return seen_; }

 private:
  std::string pending_;
  bool seen_ = false;
};

std::string ReadAvailable(int fd) {
  std::string out;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return out;  // EAGAIN, EIO (no slave open) or end
  }
}

// What is left in the terminal's input queue (a program that leaked a late
// answer leaves it there for the shell).
std::string TakeUnreadInput(int slave) {
  int waiting = 0;
  if (ioctl(slave, FIONREAD, &waiting) != 0 || waiting <= 0) return {};
  termios saved;
  tcgetattr(slave, &saved);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(slave, TCSANOW, &raw);
  std::string out = ReadAvailable(slave);
  tcsetattr(slave, TCSANOW, &saved);
  return out;
}

}  // namespace

const TerminalCell& TerminalRun::Cell(int column, int row) const {
  if (column < 1 || column > columns || row < 1 || row > rows)
    throw std::out_of_range("cell outside the screen");
  return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

std::string TerminalRun::ScreenText(int row) const {
  std::string text;
  for (int col = 1; col <= columns; ++col) text += Cell(col, row).text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TerminalRun::Screen() const {
  int last = 0;
  for (int row = 1; row <= rows; ++row)
    if (!ScreenText(row).empty()) last = row;
  std::string all;
  for (int row = 1; row <= last; ++row) all += ScreenText(row) + "\n";
  return all;
}

bool TerminalRun::AnyStopped() const {
  for (const TerminalExit& e : exits)
    if (e.stopped) return true;
  return false;
}

bool SameTerminalSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string TerminalSettingsText(const termios& settings) {
  struct Field {
    const char* name;
    tcflag_t value;
  };
  const Field flags[] = {{"c_iflag", settings.c_iflag},
                         {"c_oflag", settings.c_oflag},
                         {"c_cflag", settings.c_cflag},
                         {"c_lflag", settings.c_lflag}};
  std::string text;
  char line[64];
  for (const Field& field : flags) {
    std::snprintf(line, sizeof line, "%s %#x\n", field.name, static_cast<unsigned>(field.value));
    text += line;
  }
  struct ControlCharacter {
    const char* name;
    int index;
  };
  const ControlCharacter characters[] = {
      {"VINTR", VINTR},     {"VQUIT", VQUIT},   {"VERASE", VERASE}, {"VKILL", VKILL},
      {"VEOF", VEOF},       {"VTIME", VTIME},   {"VMIN", VMIN},     {"VSTART", VSTART},
      {"VSTOP", VSTOP},     {"VSUSP", VSUSP},   {"VEOL", VEOL},     {"VREPRINT", VREPRINT},
      {"VWERASE", VWERASE}, {"VLNEXT", VLNEXT}, {"VEOL2", VEOL2},   {"VDISCARD", VDISCARD}};
  for (const ControlCharacter& character : characters) {
    std::snprintf(line, sizeof line, "c_cc[%s] %u\n", character.name,
                  static_cast<unsigned>(settings.c_cc[character.index]));
    text += line;
  }
  std::snprintf(line, sizeof line, "speed in %u out %u\n",
                static_cast<unsigned>(cfgetispeed(&settings)),
                static_cast<unsigned>(cfgetospeed(&settings)));
  return text + line;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "ESC";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

TerminalRun RunOnTerminal(const std::vector<std::string>& argv, const TerminalOptions& options) {
  if (argv.empty()) throw std::invalid_argument("RunOnTerminal needs a program");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  SetCloseOnExec(master);
  SetCloseOnExec(slave);
  int report_pipe[2];
  if (pipe2(report_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  TerminalRun run;
  run.columns = options.columns;
  run.rows = options.rows;
  tcgetattr(slave, &run.settings_before);
  Emulator emulator(options.rows, options.columns);
  if (options.start_column != 1 || options.start_row != 1)
    emulator.Feed("\x1b[" + std::to_string(options.start_row) + ";" +
                  std::to_string(options.start_column) + "H");
  // Typed ahead: in the input queue (and echoed by the line discipline) before
  // the program starts.
  if (!options.typed_ahead.empty()) WriteAll(master, options.typed_ahead);

  pid_t launcher = fork();
  if (launcher < 0) throw std::runtime_error("fork failed");
  if (launcher == 0) {
    close(master);
    close(report_pipe[0]);
    RunLauncher(argv, options, slave, report_pipe[1]);
  }
  close(report_pipe[1]);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(report_pipe[0], F_SETFL, O_NONBLOCK);

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
  RequestScanner scanner;
  std::vector<PendingReply> replies;
  std::vector<pid_t> children;
  std::string report_text;
  bool launcher_done = false;
  EndMarkFilter end_mark;
  std::size_t input_step = 0;
  std::size_t step_output_start = 0;  // output index from which the next step's text is sought
  std::optional<Clock::time_point> step_due;

  for (;;) {
    const Clock::time_point now = Clock::now();
    // Replies and typed input that are due.
    for (auto it = replies.begin(); it != replies.end();) {
      if (it->due <= now) {
        WriteAll(master, it->bytes);
        it = replies.erase(it);
      } else {
        ++it;
      }
    }
    if (input_step < options.input.size()) {
      const TypedInput& step = options.input[input_step];
      if (!step_due && (step.after_output.empty() ||
                        run.output.find(step.after_output, step_output_start) != std::string::npos))
        step_due = now + std::chrono::milliseconds(step.delay_ms);
      if (step_due && *step_due <= now) {
        WriteAll(master, step.bytes);
        step_output_start = run.output.size();
        ++input_step;
        step_due.reset();
        continue;
      }
    }
    if (launcher_done && end_mark.Seen() && replies.empty()) break;
    if (now > deadline) {
      run.timed_out = true;
      for (pid_t pid : children) kill(pid, SIGKILL);
      kill(launcher, SIGKILL);
      break;
    }

    int wait_ms = 50;
    for (const PendingReply& r : replies)
      wait_ms = std::min<int>(
          wait_ms, static_cast<int>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(r.due - now).count()) +
                       1);
    pollfd fds[2] = {{master, POLLIN, 0}, {launcher_done ? -1 : report_pipe[0], POLLIN, 0}};
    poll(fds, 2, std::max(wait_ms, 0));

    std::string bytes = end_mark.Take(ReadAvailable(master));
    if (!bytes.empty()) {
      run.output += bytes;
      emulator.Feed(bytes);
      for (RequestScanner::Request request : scanner.Scan(bytes)) {
        const Clock::time_point due =
            Clock::now() + std::chrono::milliseconds(options.answer == QueryAnswer::kDelayed
                                                         ? options.answer_delay_ms
                                                         : 0);
        if (request == RequestScanner::kCursorPosition) {
          ++run.cursor_requests;
          if (options.answer == QueryAnswer::kNever) continue;
          std::pair<int, int> at = options.reported_position.value_or(
              std::pair<int, int>{emulator.Cursor().col + 1, emulator.Cursor().row + 1});
          replies.push_back({due, options.typed_before_answer + "\x1b[" +
                                      std::to_string(at.second) + ";" + std::to_string(at.first) +
                                      "R"});
        } else {
          ++run.attribute_requests;
          if (options.answer == QueryAnswer::kNever) continue;
          replies.push_back({due, "\x1b[?1;2c"});
        }
      }
    }
    if (!launcher_done) {
      std::string more = ReadAvailable(report_pipe[0]);
      report_text += more;
      // Children's pids come first; the pipe's end means the launcher is done.
      std::istringstream lines(report_text);
      children.clear();
      for (std::string kind; lines >> kind;) {
        if (kind == "P") {
          pid_t pid;
          lines >> pid;
          children.push_back(pid);
        } else {
          std::string rest;
          std::getline(lines, rest);
        }
      }
      char probe;
      ssize_t n = read(report_pipe[0], &probe, 1);
      if (n == 0) {
        launcher_done = true;
      } else if (n == 1) {
        report_text += probe;
      }
    }
  }
  close(report_pipe[0]);
  int status = 0;
  while (waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
  }

  std::istringstream lines(report_text);
  for (std::string kind; lines >> kind;) {
    if (kind == "P") {
      pid_t pid;
      lines >> pid;
    } else if (kind == "X") {
      TerminalExit e;
      int stopped = 0;
      lines >> e.exit_code >> e.signal >> stopped;
      e.stopped = stopped != 0;
      run.exits.push_back(e);
    }
  }
  if (!run.exits.empty()) run.exit_code = run.exits.front().exit_code;

  tcgetattr(slave, &run.settings_after);
  run.unread_input = TakeUnreadInput(slave);
  close(slave);
  close(master);

  const VTermPos cursor = emulator.Cursor();
  run.cursor_column = cursor.col + 1;
  run.cursor_row = cursor.row + 1;
  run.cells.reserve(static_cast<std::size_t>(options.rows * options.columns));
  for (int row = 0; row < options.rows; ++row)
    for (int col = 0; col < options.columns; ++col) run.cells.push_back(emulator.CellAt(row, col));
  return run;
}

}  // namespace morvane::testing
