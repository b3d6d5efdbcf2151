#pragma once
// kv::ObjectIdTable: the saving pass's table from object address (uintptr_t, never truncated) to
// object id and stored flag. Open addressing over one array: a graph of a million objects is
// looked up twice per pointer, and node-based maps spend that time in cache misses. Only looked
// up, never iterated, so its layout never reaches the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorez/Archive/LargeTableAllocator.h"

namespace kv {

class ObjectIdTable {
 public:
  struct Entry {
    uintptr_t key = 0;  // 0: empty (null is never given an id)
    int32_t id = 0;
    bool stored = false;
  };

  void Clear() {
    m_entries.clear();
    m_used = 0;
  }
  // The entry of the key, inserted (id 0) when missing. The reference lives until the next call.
  Entry& FindOrInsert(uintptr_t key) {
    if ((m_used + 1) * 2 > m_entries.size()) Grow();
    Entry& e = Slot(key);
    if (e.key == 0) {
      e.key = key;
      ++m_used;
    }
    return e;
  }
  const Entry* Find(uintptr_t key) const {
    if (m_entries.empty()) return nullptr;
    const Entry& e = const_cast<ObjectIdTable*>(this)->Slot(key);
    return e.key == key ? &e : nullptr;
  }

 private:
  // Objects made one after another lie close together in memory, and a pass visits them in that
  // order: so inside each 4 KB of address space the slots keep the objects' order (one slot per
  // 16 bytes), and only the 4 KB pieces are spread over the table by a multiplicative hash. A run
  // of neighbouring objects then touches neighbouring slots instead of one cache line each.
  Entry& Slot(uintptr_t key) {
    const size_t mask = m_entries.size() - 1;
    const uint64_t piece = static_cast<uint64_t>(key) >> 12;
    const uint64_t within = (static_cast<uint64_t>(key) >> 4) & 0xFF;
    size_t i = static_cast<size_t>(((piece * 0x9E3779B97F4A7C15ull) >> 24) + within) & mask;
    while (m_entries[i].key != 0 && m_entries[i].key != key) i = (i + 1) & mask;
    return m_entries[i];
  }
  void Grow() {
    std::vector<Entry, LargeTableAllocator<Entry>> old;
    old.swap(m_entries);
    m_entries.resize(old.empty() ? 1024 : old.size() * 2);
    for (const Entry& e : old)
      if (e.key != 0) Slot(e.key) = e;
  }

  std::vector<Entry, LargeTableAllocator<Entry>> m_entries;  // size is a power of two, at most half full
  size_t m_used = 0;
};

}  // namespace kv
