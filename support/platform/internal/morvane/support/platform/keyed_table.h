#pragma once
// Constant tables searched by a key, in place of long switches: a table keeps
// the switch's refusal of a duplicate key through a static_assert on
// KeysAreUnique, and is searched by FindRow.
#include <cstddef>
#include <span>
#include <type_traits>

namespace morvane {

// Whether no two rows hold the same key (compared with ==). The row type comes
// from the key, so a plain array serves as the rows.
template <class Row, class Key>
constexpr bool KeysAreUnique(std::type_identity_t<std::span<const Row>> rows, Key Row::*key) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
      if (rows[i].*key == rows[j].*key) return false;
  return true;
}

// The first row whose key equals the value; nullptr when none does.
template <class Row, class Key, class Value>
constexpr const Row* FindRow(std::type_identity_t<std::span<const Row>> rows, Key Row::*key,
                             const Value& value) {
  for (const Row& row : rows)
    if (row.*key == value) return &row;
  return nullptr;
}

}  // namespace morvane
