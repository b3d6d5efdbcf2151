#pragma once
// logic::UnitPairCache: yes/no answers by 64-bit pair key, emptied often and refilled at once
// (the line-of-fire cache is cleared every step), in a GenerationTable: a step inserts without
// allocating once the table has grown to the battle's size.
// Rules: lookups only; nothing iterates the table in hash order. Sorted() gives the entries in
// key order for saving and tests.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "logic/Core/GenerationTable.h"

namespace logic {

class UnitPairCache {
 public:
  // The answer stored for the key, or null.
  const bool* find(int64_t key) const { return m_table.find(key); }
  // The answer slot for the key and whether it was new (then false until written).
  std::pair<bool*, bool> emplace(int64_t key) { return m_table.emplace(key); }
  void clear() { m_table.clear(); }
  size_t size() const { return m_table.size(); }
  bool empty() const { return m_table.empty(); }
  // The entries in ascending key order.
  std::map<int64_t, bool> sorted() const;

 private:
  struct KeyHash {
    uint64_t operator()(int64_t key) const { return static_cast<uint64_t>(key); }
  };
  GenerationTable<int64_t, bool, KeyHash> m_table;
};

}  // namespace logic
