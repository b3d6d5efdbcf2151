#include "logic/Units/UnitPairCache.h"

#include <bit>
#include <utility>

namespace logic {

namespace {
constexpr size_t kFirstCapacity = 1024;
}  // namespace

size_t UnitPairCache::indexOf(int64_t key) const {
  // Fibonacci hashing: the top bits of the product depend on every bit of both ids.
  const uint64_t mixed = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(mixed >> m_shift);
}

const bool* UnitPairCache::find(int64_t key) const {
  if (m_size == 0) return nullptr;
  for (size_t i = indexOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
    const Slot& slot = m_slots[i];
    if (slot.generation != m_generation) return nullptr;
    if (slot.key == key) return &slot.value;
  }
}

std::pair<bool*, bool> UnitPairCache::emplace(int64_t key) {
  // At most half full, so every probe ends at a free slot.
  if (2 * (m_size + 1) > m_slots.size()) grow();
  for (size_t i = indexOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
    Slot& slot = m_slots[i];
    if (slot.generation != m_generation) {
      slot = {key, m_generation, false};
      ++m_size;
      return {&slot.value, true};
    }
    if (slot.key == key) return {&slot.value, false};
  }
}

void UnitPairCache::clear() {
  m_size = 0;
  if (++m_generation == 0) {
    // The mark wrapped: stale slots could pass for live ones, so wipe them once.
    for (Slot& slot : m_slots) slot.generation = 0;
    m_generation = 1;
  }
}

void UnitPairCache::grow() {
  std::vector<Slot> old(m_slots.empty() ? kFirstCapacity : 2 * m_slots.size());
  old.swap(m_slots);
  m_shift = 64 - std::countr_zero(m_slots.size());
  const uint32_t live = m_generation;
  m_generation = 1;
  m_size = 0;
  for (const Slot& slot : old)
    if (slot.generation == live) *emplace(slot.key).first = slot.value;
}

std::map<int64_t, bool> UnitPairCache::sorted() const {
  std::map<int64_t, bool> entries;
  if (m_size == 0) return entries;
  for (const Slot& slot : m_slots)
    if (slot.generation == m_generation) entries.emplace(slot.key, slot.value);
  return entries;
}

}  // namespace logic
