// A table of loaded things named by handles 1, 2, ...; 0 names nothing. A freed entry's handle
// goes to the next thing placed, so the table never holds more entries than are loaded at once
// (a long game that opens track after track keeps one entry, not one per track).
#pragma once

#include <optional>
#include <vector>

namespace vorlax {

template <typename T>
class THandleTable {
 public:
  // Puts `item` into the lowest free entry and returns its handle.
  int Place(T item) {
    std::size_t at = 0;
    while (at < Entries.size() && Entries[at]) ++at;
    if (at == Entries.size()) Entries.emplace_back();
    Entries[at] = std::move(item);
    return static_cast<int>(at) + 1;
  }
  // The thing a handle names, null for 0, a freed handle or one never given.
  T* Find(int handle) {
    if (handle <= 0 || static_cast<std::size_t>(handle) > Entries.size() || !Entries[handle - 1])
      return nullptr;
    return &*Entries[handle - 1];
  }
  // Forgets the thing a handle names (the caller has released what it held).
  void Free(int handle) {
    if (!Find(handle)) return;
    Entries[handle - 1].reset();
    while (!Entries.empty() && !Entries.back()) Entries.pop_back();
  }
  // Calls `f` on every thing held, then forgets them all.
  template <typename F>
  void FreeAll(F f) {
    for (std::optional<T>& e : Entries)
      if (e) f(*e);
    Entries.clear();
  }
  // How many entries the table keeps (the highest handle in use).
  std::size_t Size() const { return Entries.size(); }

 private:
  std::vector<std::optional<T>> Entries;
};

}  // namespace vorlax
