#pragma once
// What both hosts' call sweeps share: the sequence of table entries a run calls
// (each entry by its index in its table), where it departs from the recorded
// one, the driver that fails every call of the recorded sequence in turn, the
// fixture's folder and the checks after each run. A sweep that injects
// nothing, or not where it thinks, must not pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/call_sweep.h"

// A host's list of its table's entries, LIST(X) naming each, gives their
// indexes (kEntry_<name>, kEntryCount), their names (kEntryNames) and a check
// that the list holds every entry of the table: a new entry must be named
// there, or the sweep would neither record nor fail it.
#define MORVANE_SWEEP_ENTRY_INDEX(name) kEntry_##name,
#define MORVANE_SWEEP_ENTRY_NAME(name) #name,
#define MORVANE_SWEEP_TABLE(Table, LIST)                                          \
  enum EntryIndex : std::uint8_t { LIST(MORVANE_SWEEP_ENTRY_INDEX) kEntryCount }; \
  const char* const kEntryNames[] = {LIST(MORVANE_SWEEP_ENTRY_NAME)};             \
  static_assert(sizeof(Table) == kEntryCount * sizeof(void*),                     \
                "an entry of " #Table " is missing from the sweep's list")

namespace morvane::testing {

struct CallSequence {
  std::vector<std::uint8_t> calls;                      // the entries called, in order
  const std::vector<std::uint8_t>* expected = nullptr;  // the recorded sequence
  std::size_t fail_at = 0;                              // 1-based; 0: nothing fails
  std::size_t departed_at = 0;  // first call that differed from the recorded one
  bool injected = false;

  // Records a call of the entry; true when it is the call to fail. A run that
  // departed from the recorded sequence before its failing call fails nothing.
  bool Record(std::uint8_t entry) {
    calls.push_back(entry);
    const std::size_t n = calls.size();
    if (expected != nullptr && departed_at == 0 && n <= fail_at &&
        (n > expected->size() || (*expected)[n - 1] != entry))
      departed_at = n;
    if (n != fail_at || departed_at != 0) return false;
    injected = true;
    return true;
  }
};

inline std::vector<std::string> EntryNames(const std::vector<std::uint8_t>& calls,
                                           const char* const* names) {
  std::vector<std::string> result;
  for (std::uint8_t entry : calls) result.push_back(names[entry]);
  return result;
}

// The distinct entries in order of first call, and how often each was called.
inline std::string CallSummary(const std::vector<std::string>& calls) {
  std::vector<std::pair<std::string, int>> counts;
  for (const std::string& call : calls) {
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& count) { return count.first == call; });
    if (found == counts.end())
      counts.emplace_back(call, 1);
    else
      ++found->second;
  }
  std::string text;
  for (const auto& [call, count] : counts)
    text += (text.empty() ? "" : " ") + call + (count > 1 ? "*" + std::to_string(count) : "");
  return text;
}

// Puts a host's intercepting table in place for its life; the entries in place
// before (the host's, or a test's replacements) are kept in saved, where the
// intercepting entries call them through.
template <auto& table, auto& saved, auto intercepting>
class ScopedInterception {
 public:
  ScopedInterception() {
    saved = table;
    table = intercepting();
  }
  ~ScopedInterception() { table = saved; }
  ScopedInterception(const ScopedInterception&) = delete;
  ScopedInterception& operator=(const ScopedInterception&) = delete;
};

// Why call N of the recorded sequence is not failed, or nullptr: not_failed
// names an entry (every call of it) or "entry#k" (its kth call only).
inline const std::string* NotFailedReason(const std::map<std::string, std::string>& not_failed,
                                          const std::vector<std::string>& recorded, std::size_t n) {
  const std::string& entry = recorded[n - 1];
  if (const auto every = not_failed.find(entry); every != not_failed.end()) return &every->second;
  const auto kth =
      std::count(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(n), entry);
  if (const auto one = not_failed.find(entry + "#" + std::to_string(kth)); one != not_failed.end())
    return &one->second;
  return nullptr;
}

// The errors call N fails with, from the host's list for its entry: the first
// one or, in the full sweep, each; none for an entry the case names as not failed.
template <typename Error>
std::vector<Error> ErrorsAt(const SweepCase& sweep_case, const std::vector<std::string>& recorded,
                            std::size_t n, const std::map<std::string, std::vector<Error>>& host,
                            SweepDepth depth) {
  std::vector<Error> errors;
  const std::string& entry = recorded[n - 1];
  if (const std::string* reason = NotFailedReason(sweep_case.not_failed, recorded, n)) {
    std::printf("[ sweep    ] %s: call %zu (%s) not failed: %s\n", sweep_case.name.c_str(), n,
                entry.c_str(), reason->c_str());
    return errors;
  }
  if (const auto found = host.find(entry); found != host.end() && !found->second.empty())
    errors.insert(errors.end(), found->second.begin(),
                  depth == SweepDepth::kFull ? found->second.end() : found->second.begin() + 1);
  return errors;
}

inline std::string FolderText(const FolderState& state) {
  std::string text;
  for (const auto& [name, what] : state) text += name + ": " + what + "\n";
  return text;
}

// The fixture's folder, at one path for every run of a sweep (the path may
// show in what an operation writes).
class SweepFixture {
 public:
  explicit SweepFixture(const std::string& base) : path_(base + "/fixture") {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directory(path_);
  }
  ~SweepFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SweepFixture(const SweepFixture&) = delete;
  SweepFixture& operator=(const SweepFixture&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The invariants every run must keep, against the undisturbed run: the result,
// what only the process sees, and the folder. Observed holds result,
// process_before, process_after, folder_before and folder_after.
template <typename Observed>
void CheckKept(const SweepCase& sweep_case, const Observed& undisturbed, const Observed& seen,
               const std::string& name) {
  const bool same_result = seen.result == undisturbed.result;
  EXPECT_TRUE(same_result ||
              (sweep_case.documented_failure && sweep_case.documented_failure(seen.result)))
      << name << ": a result that is neither the undisturbed one nor a documented failure:\n"
      << seen.result << "\nundisturbed:\n"
      << undisturbed.result;
  EXPECT_EQ(seen.process_after, seen.process_before) << name;
  const bool folder_kept =
      seen.folder_after == seen.folder_before || seen.folder_after == undisturbed.folder_after ||
      (sweep_case.partial_state && sweep_case.partial_state(seen.folder_before, seen.folder_after));
  EXPECT_TRUE(folder_kept) << name << ": the folder holds\n"
                           << FolderText(seen.folder_after) << "before:\n"
                           << FolderText(seen.folder_before) << "undisturbed:\n"
                           << FolderText(undisturbed.folder_after);
  // A failure that left the old state must not answer the undisturbed success
  // (when that success changed the folder).
  if (sweep_case.reports_failure && same_result && seen.folder_after != undisturbed.folder_after &&
      undisturbed.folder_after != undisturbed.folder_before)
    ADD_FAILURE() << name << ": reports the undisturbed result without its effect";
}

// Fails every call of the recorded sequence in turn: for call N, each error
// errors_at(N) gives runs as run_at(N, error), which returns the run's calls.
// Counts the runs made.
template <typename ErrorsAt, typename RunAt>
std::size_t FailEachCall(const std::string& name, const std::vector<std::uint8_t>& recorded,
                         ErrorsAt errors_at, RunAt run_at) {
  EXPECT_FALSE(recorded.empty()) << name << ": the operation makes no call";
  std::size_t runs = 0;
  for (std::size_t n = 1; n <= recorded.size(); ++n) {
    for (const auto& error : errors_at(n)) {
      const CallSequence seen = run_at(n, error);
      ++runs;
      EXPECT_EQ(seen.departed_at, 0u)
          << name << ": call " << n << " fails, but the run departs at call " << seen.departed_at;
      EXPECT_TRUE(seen.injected) << name << ": call " << n << ": the failure was not injected";
    }
  }
  return runs;
}

}  // namespace morvane::testing
