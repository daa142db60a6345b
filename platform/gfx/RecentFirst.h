#pragma once
// Small caches kept as lists with the entry in use first and then the most
// recently used: few entries, so a linear search beats any index.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace gfx {

// Brings the first entry `matches` accepts to the front, the others keeping
// their order; false when none does.
template <typename T, typename Match>
bool BringToFront(std::vector<T>& list, Match matches) {
  const auto it = std::find_if(list.begin(), list.end(), matches);
  if (it == list.end()) return false;
  std::rotate(list.begin(), it, it + 1);
  return true;
}

// Puts `entry` first, dropping the least recently used one when the list
// already holds `capacity`.
template <typename T>
void PushFront(std::vector<T>& list, T entry, std::size_t capacity) {
  if (!list.empty() && list.size() >= capacity) list.pop_back();
  list.insert(list.begin(), std::move(entry));
}

}  // namespace gfx
