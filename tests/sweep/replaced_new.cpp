// The global operator new of the sweep program, every form: the Nth allocation
// on the armed thread fails (allocation_failure.h). An injected failure takes
// the standard's way: the installed new-handler is called, then the allocation
// is tried again; without a handler std::bad_alloc is thrown (a nothrow form
// answers nullptr). malloc is not replaced, so the sanitizers keep theirs.
#include <cstdlib>
#include <new>

#include "common/allocation_failure.h"

namespace {

// Thread-local, so allocations on other threads neither advance the count nor fail.
thread_local bool armed = false;
thread_local bool paused = false;
thread_local std::size_t counted = 0;
// Counted from one: the count is raised before it is compared, so 0 lets every allocation through.
thread_local std::size_t fail_at = 0;

// Exactly one allocation fails per arming: with fail_at 3, the first two pass, the third fails and
// the fourth passes again. A paused allocation does not advance the count.
bool InjectedFailure() {
  if (!armed || paused) return false;
  return ++counted == fail_at;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  // malloc(0) may answer nullptr, which the loop would take for a shortage.
  if (size == 0) size = 1;
  // Asked once per request, outside the loop, so that tries after the handler are not counted as
  // new allocations.
  bool injected = InjectedFailure();
  for (;;) {
    void* memory = nullptr;
    if (!injected) {
      // malloc's memory already suits alignments up to this one; a larger one needs
      // posix_memalign, whose result is dropped on an error because the pointer may then be
      // unspecified.
      if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
      else if (posix_memalign(&memory, alignment, size) != 0)
        memory = nullptr;
      if (memory != nullptr) return memory;
    }
    // Only the first try is refused; after the handler returns, the next round really allocates.
    injected = false;
    // Read anew each round, since a handler may install another one or remove itself.
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Arm(std::size_t failing) {
  counted = 0;
  fail_at = failing;
  armed = true;
}

// The count outlives disarming until the next Arm; a count below the armed number means that the
// failure was never reached.
std::size_t Disarm() {
  armed = false;
  return counted;
}

// Answers the earlier setting, so that a nested pause can put it back.
bool Pause(bool on) {
  const bool was = paused;
  paused = on;
  return was;
}

// Exists for its initializer, which fills the hooks during static initialization.
const bool hooks_filled = [] {
  morvane::testing::allocation_failure_hooks = {&Arm, &Disarm, &Pause};
  return true;
}();

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, kPlain);
}
void* operator new[](std::size_t size) {
  return Allocate(size, kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

// Every form frees alike: memory from malloc and from posix_memalign both go back through free,
// which needs neither size nor alignment and ignores nullptr.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
// The nothrow forms are called when a constructor throws inside a nothrow new expression.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
