#pragma once
// logic::UnitPairCache: yes/no answers by 64-bit pair key, emptied often and refilled at once
// (the line-of-fire cache is cleared every step). Open addressing over one table that keeps its
// storage: emptying only moves a generation mark, so a step inserts without allocating once the
// table has grown to the battle's size.
// Rules: lookups only; nothing iterates the table in hash order. Sorted() gives the entries in
// key order for saving and tests.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace logic {

class UnitPairCache {
 public:
  // The answer stored for the key, or null.
  const bool* find(int64_t key) const;
  // The answer slot for the key and whether it was new (then false until written).
  std::pair<bool*, bool> emplace(int64_t key);
  void clear();
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The entries in ascending key order.
  std::map<int64_t, bool> sorted() const;

 private:
  struct Slot {
    int64_t key = 0;
    uint32_t generation = 0;  // the slot holds an entry when this equals the table's generation
    bool value = false;
  };
  size_t indexOf(int64_t key) const;
  void grow();

  std::vector<Slot> m_slots;  // empty or a power of two long
  int32_t m_shift = 64;       // 64 - log2 of the table's length: the hash's top bits index it
  uint32_t m_generation = 1;
  size_t m_size = 0;
};

}  // namespace logic
