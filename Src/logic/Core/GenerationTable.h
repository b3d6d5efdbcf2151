#pragma once
// logic::GenerationTable<Key, Value, Hash>: a hash table for caches that are emptied often and
// refilled at once. Open addressing over one array that keeps its storage: emptying only moves a
// generation mark, so refilling allocates nothing once the array has grown to the work's size.
// Hash maps a key to 64 bits; the table takes the top bits of their Fibonacci product.
// Rules: lookups only. The slots lie in hash order, so whatever visits them (forEach) must not
// let that order reach the battle: sort what it collects.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace logic {

template <class Key, class Value, class Hash>
class GenerationTable {
 public:
  // The value stored for the key, or null.
  const Value* find(const Key& key) const {
    if (m_size == 0) return nullptr;
    for (size_t i = indexOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
      const Slot& slot = m_slots[i];
      if (slot.generation != m_generation) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  // The value slot for the key and whether it was new (then value-initialised).
  std::pair<Value*, bool> emplace(const Key& key) {
    // At most half full, so every probe ends at a free slot.
    if (2 * (m_size + 1) > m_slots.size()) grow();
    for (size_t i = indexOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
      Slot& slot = m_slots[i];
      if (slot.generation != m_generation) {
        slot.key = key;
        slot.value = Value{};
        slot.generation = m_generation;
        ++m_size;
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }
  void clear() {
    m_size = 0;
    if (++m_generation == 0) {
      // The mark wrapped: stale slots could pass for live ones, so wipe them once.
      for (Slot& slot : m_slots) slot.generation = 0;
      m_generation = 1;
    }
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Calls visit(key, value) for every entry, in hash order.
  template <class F>
  void forEach(F&& visit) const {
    if (m_size == 0) return;
    for (const Slot& slot : m_slots)
      if (slot.generation == m_generation) visit(slot.key, slot.value);
  }

 private:
  static constexpr size_t kFirstCapacity = 1024;
  struct Slot {
    Key key{};
    Value value{};
    uint32_t generation = 0;  // the slot holds an entry when this equals the table's generation
  };
  size_t indexOf(const Key& key) const {
    // Fibonacci hashing: the top bits of the product depend on every bit of the hash.
    return static_cast<size_t>((static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> m_shift);
  }
  void grow() {
    std::vector<Slot> old(m_slots.empty() ? kFirstCapacity : 2 * m_slots.size());
    old.swap(m_slots);
    m_shift = 64 - std::countr_zero(m_slots.size());
    const uint32_t live = m_generation;
    m_generation = 1;
    m_size = 0;
    for (Slot& slot : old)
      if (slot.generation == live) *emplace(slot.key).first = std::move(slot.value);
  }

  std::vector<Slot> m_slots;  // empty or a power of two long
  int32_t m_shift = 64;       // 64 - log2 of the table's length: the hash's top bits index it
  uint32_t m_generation = 1;
  size_t m_size = 0;
};

}  // namespace logic
