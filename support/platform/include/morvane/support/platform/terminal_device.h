#pragma once
// The terminal device: the console's terminal and standard streams as the host
// presents them. The console layer reaches the terminal only through these
// operations: its size, its modes (changed and put back, also from signal
// handlers), whether this process is in its foreground, input waited for with
// a limit and read, bytes written, the tone, and the waits between tones.
//
// On POSIX a handle is a descriptor and the modes are termios; on Windows it
// is a console handle and the modes are console modes. Nothing of either shows
// here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

// A terminal, or a standard stream that may be a file or a pipe. A plain value:
// copying it does not own what it names. Invalid when negative.
struct TerminalHandle {
  std::intptr_t value = -1;
  bool valid() const { return value >= 0; }
  bool operator==(const TerminalHandle&) const = default;
};

TerminalHandle StandardInputDevice();
TerminalHandle StandardOutputDevice();

// A terminal this process opened: closed when it goes out of scope, unless
// released (for a terminal kept open for the rest of the program). Move-only.
class OpenedTerminal {
 public:
  OpenedTerminal() = default;
  explicit OpenedTerminal(TerminalHandle handle) : handle_(handle) {}
  ~OpenedTerminal();
  OpenedTerminal(OpenedTerminal&& other) noexcept : handle_(other.Release()) {}
  OpenedTerminal& operator=(OpenedTerminal&& other) noexcept;
  OpenedTerminal(const OpenedTerminal&) = delete;
  OpenedTerminal& operator=(const OpenedTerminal&) = delete;

  TerminalHandle handle() const { return handle_; }
  bool is_open() const { return handle_.valid(); }
  // Gives up ownership: the terminal stays open.
  TerminalHandle Release();

 private:
  TerminalHandle handle_;
};

enum class TerminalAccess { kRead, kWrite };

// The process's controlling terminal, opened anew for reading or writing
// (never making a terminal the controlling one); not open when there is none.
OpenedTerminal OpenControllingTerminal(TerminalAccess access);
// The device behind terminal, opened anew for reading and writing without
// blocking: a description of this process's own, so that a lock taken on it
// is not shared with the processes that inherited terminal; found by the
// device's identity whichever name the terminal was reached by. Not open when
// the device cannot be found or opened.
OpenedTerminal OpenTerminalDevice(TerminalHandle terminal);

bool IsTerminal(TerminalHandle device);
// True when the stream is open for writing.
bool StreamWritable(TerminalHandle device);

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};
// The window's size; nullopt when the terminal does not tell it (or tells 0).
std::optional<TerminalSize> TerminalWindowSize(TerminalHandle terminal);
// True when the terminal itself turns every LF written into CR LF.
bool TerminalAddsCarriageReturn(TerminalHandle terminal);
// True when terminal is a terminal whose foreground is this process's group: a
// process outside it is stopped when it changes the modes or reads.
bool InTerminalForeground(TerminalHandle terminal);

// An exclusive lock on the device (taken on an OpenTerminalDevice handle), for
// processes that take turns at the terminal. Waits up to wait_ms for it.
bool LockTerminal(TerminalHandle device, int wait_ms);
void UnlockTerminal(TerminalHandle device);

// --- Writing and reading.

// Writes every byte, through signals and partial writes, also when someone made
// the device non-blocking. False when a write failed (what was written before
// stays written).
bool WriteToDevice(TerminalHandle device, std::string_view bytes);

// True when input is waiting to be read, or when that cannot be told.
bool TerminalInputWaiting(TerminalHandle terminal);

enum class InputStatus {
  kBytes,    // count bytes were read
  kNothing,  // nothing came within the wait
  kEnded,    // end of input, hang-up, or an input that cannot be read
};
struct InputRead {
  InputStatus status = InputStatus::kNothing;
  std::size_t count = 0;
};
// Waits up to wait_ms (-1: without limit) for input, then reads what is there,
// at most capacity bytes. Signals do not end the wait, except a wait of 0.
InputRead ReadInput(TerminalHandle device, char* buffer, std::size_t capacity, int wait_ms);

// --- Modes.

// Input behaviour that a change turns off; reads then return as soon as one
// byte is there.
struct TerminalModeChange {
  bool line_editing = false;       // whole lines, edited by the terminal
  bool echo = false;               // typed characters shown by the terminal
  bool input_translation = false;  // CR read as LF and the like
  bool flow_control = false;       // Ctrl-S and Ctrl-Q stop and resume output
  bool extended_input = false;     // literal-next and other extensions
  bool signal_keys = false;        // Ctrl-C, Ctrl-Z and Ctrl-\ send signals
};

// The modes a change found, kept to undo it. Opaque and of fixed size, so that
// it can live in plain globals that signal handlers read.
struct SavedTerminalModes {
  alignas(std::uint64_t) unsigned char bytes[128] = {};
};

// True when the terminal's modes can be read (and so changed).
bool TerminalHasModes(TerminalHandle terminal);
// Makes the change; before receives the modes it found. Safe in a signal handler.
bool ChangeTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                         SavedTerminalModes& before);
// Puts back exactly what change turned off (and the read timing), as it was in
// before; whatever else changed meanwhile is left alone. Safe in a signal handler.
void UndoTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                       const SavedTerminalModes& before);

// While taken: a signal that would end the process (or dump it) first calls
// restore, then takes its course; a suspend (Ctrl-Z) calls restore, stops the
// process, and calls redo when it continues. Only signals whose action is the
// default are taken; giving them back puts the previous actions back.
struct TerminalSignalHooks {
  void (*restore)() = nullptr;
  void (*redo)() = nullptr;
};
void TakeTerminalSignals(const TerminalSignalHooks& hooks);
void GiveBackTerminalSignals();

// Holds every signal off while it lives, so that handlers never see state
// half-updated.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  alignas(std::uint64_t) unsigned char saved_[128];
};

// Calls hook when the process ends through exit (also when main returns).
void AtProcessExit(void (*hook)());

// --- Tones and waits.

// A tone of hz hertz until StopTone. A terminal has no pitch: it rings its
// bell, whatever hz (and at most once in 100 ms: a bell lasts far longer than
// the shortest tones, and some terminals play every bell they get in full, one
// after the other). Without a terminal (invalid handle) tones are silent. False
// when ringing failed.
bool StartTone(TerminalHandle terminal, unsigned hz);
void StopTone(TerminalHandle terminal);

// Waits ms milliseconds, also through signals.
void SleepMilliseconds(unsigned ms);
// Milliseconds on a clock that never jumps, for measuring waits.
std::int64_t MonotonicMilliseconds();

}  // namespace morvane
