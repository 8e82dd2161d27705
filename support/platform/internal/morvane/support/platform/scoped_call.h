#pragma once
// The scoped replacement of one entry of a system-call table, for both hosts'
// tables (`sys` on POSIX, `win32` on Windows): the object puts the entry back
// when it goes out of scope. Only tests replace entries, on one thread.
#include <type_traits>

namespace morvane {

// Replaces Table.*Entry for the life of this object.
template <auto& Table, auto Entry>
class ScopedTableEntry {
 public:
  using Function = std::remove_reference_t<decltype(Table.*Entry)>;
  explicit ScopedTableEntry(Function replacement) : previous_(Table.*Entry) {
    Table.*Entry = replacement;
  }
  ~ScopedTableEntry() { Table.*Entry = previous_; }
  ScopedTableEntry(const ScopedTableEntry&) = delete;
  ScopedTableEntry& operator=(const ScopedTableEntry&) = delete;

  // The entry that was in place before, for a replacement that passes calls on.
  Function previous() const { return previous_; }

 private:
  Function previous_;
};

}  // namespace morvane
