#pragma once
// Failing the Nth allocation: the program that links tests/sweep/replaced_new.cpp
// replaces the global operator new (every form) and fills these hooks when it
// starts; elsewhere they stay empty and the allocation sweep refuses to run.
// Armed only on the arming thread, so that GoogleTest's allocations on the
// same thread before and after, and other threads' allocations, are untouched.
#include <cstddef>

namespace morvane::testing {

struct AllocationFailureHooks {
  // From now on, on this thread, allocations are counted and the fail_at-th
  // fails (0: none fails). A throwing form calls the installed new-handler
  // first, as the standard one does, then throws std::bad_alloc; a nothrow form
  // answers nullptr.
  void (*arm)(std::size_t fail_at) = nullptr;
  // Stops counting; answers how many allocations were made while armed.
  std::size_t (*disarm)() = nullptr;
  // While paused, allocations are neither counted nor failed; answers whether
  // they were paused before.
  bool (*pause)(bool on) = nullptr;
};

extern AllocationFailureHooks allocation_failure_hooks;

}  // namespace morvane::testing
