#pragma once
// The call sweep: an operation runs once while every entry of the system-call
// table it calls is recorded, then once more for every call index N with the
// Nth call failing (each error the host gives for that entry in its own pass, a
// short write among them), and once more for every call that can be
// interrupted with EINTR there. After every run the same things must hold: the
// result is the undisturbed one or a failure the operation documents, the
// descriptors, current directory, file-open mode, signal dispositions and mask
// and terminal settings are what they were, and the fixture's folder holds what
// it held before or what the undisturbed run left, nothing else. The same
// driver fails the Nth allocation instead in a program that links the replaced
// operator new (allocation_failure.h).
//
// A sweep that injects nothing, or departs from the recorded sequence before
// its failing call, fails: it would prove nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace morvane::testing {

// What a folder holds: relative path -> type, permission bits and contents
// (a regular file's bytes, a link's target).
using FolderState = std::map<std::string, std::string>;
FolderState ReadFolderState(const std::string& folder);

struct SweepCase {
  std::string name;
  // Builds the fixture in an empty folder.
  std::function<void(const std::string& folder)> prepare = [](const std::string&) {};
  // Runs the operation on the fixture and describes what the caller can observe
  // (its value, the pending I/O error). With in_child, the operation runs in a
  // forked child and ends the process; its description is then the exit status
  // and what it wrote (made by the harness).
  std::function<std::string(const std::string& folder)> operation;
  // Whether a result other than the undisturbed one is a failure the operation
  // documents (nullptr: none is).
  std::function<bool(const std::string& result)> documented_failure;
  // Whether a folder state other than the one before or the undisturbed one is
  // a state a failure may leave (nullptr: none is).
  std::function<bool(const FolderState& before, const FolderState& after)> partial_state;
  bool in_child = false;
  // In a child: what standard input holds (else it reads from /dev/null).
  std::string input;
  // In a child: standard input and output are a pseudo-terminal, the child's
  // controlling terminal, whose input queue holds `input` when it starts; its
  // settings must be what they were after the child ended. Without it the child
  // has no controlling terminal.
  bool on_terminal = false;
  // Whether the result tells a failure from success (WriteChecksumFile, say,
  // reports nothing): then the undisturbed result must come with its effect.
  bool reports_failure = true;
  // Entries whose failure the operation cannot survive for a reason outside the
  // program, with why: these calls are recorded but not failed ("entry" names
  // every call of it, "entry#k" its kth call only).
  std::map<std::string, std::string> not_failed;
};

enum class SweepDepth : std::uint8_t {
  kQuick,  // every call index with the entry's first error; EINTR at every call
  kFull,   // every error the host gives for the entry, short writes included
};

struct SweepSummary {
  std::vector<std::string> calls;  // the undisturbed run's entries, in order
  std::size_t runs = 0;            // failing runs made
  std::size_t allocations = 0;     // allocations of the undisturbed run (allocation sweep)
};

// Sweeps the system-call table; reports departures through GoogleTest.
SweepSummary SweepCalls(const SweepCase& sweep_case, SweepDepth depth);
// Sweeps the allocations (needs the replaced operator new): every allocation of
// the operation fails in turn. In-process operations must complete or pass
// std::bad_alloc on with the invariants intact (the result is then
// "bad_alloc"); in a child, a failed allocation ends as run-time error 203.
SweepSummary SweepAllocations(const SweepCase& sweep_case);

}  // namespace morvane::testing
