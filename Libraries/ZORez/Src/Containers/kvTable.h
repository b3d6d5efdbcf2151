#pragma once
// kv::kvTable<T>: the framework's id table. An entry's id is its slot index.
// Rules: adding takes the lowest free slot; removing frees the slot for the next add; capacity
// grows in steps of 16 slots and never shrinks; iteration visits the used slots in ascending id.
// Ids are signed 32-bit; an id is valid when it lies inside the capacity and its slot is in use,
// -1 means none. Not thread-safe: the owner guards it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

template <class T>
class kvTable {
 public:
  static constexpr int32_t kGrowStep = 16;
  static constexpr int32_t kNone = -1;

  // Stores the value in the lowest free slot and returns its id (-1 only when the table has
  // reached 2^31 slots).
  int32_t Add(T value) {
    int32_t id = FindFreeSlot();
    if (id == kNone) {
      const size_t old = m_slots.size();
      if (old > static_cast<size_t>(INT32_MAX) - kGrowStep) return kNone;
      m_slots.resize(old + kGrowStep);
      id = static_cast<int32_t>(old);
    }
    m_slots[static_cast<size_t>(id)].emplace(std::move(value));
    ++m_count;
    m_firstFreeHint = id + 1;
    return id;
  }

  // Frees the slot; false for an invalid id.
  bool Remove(int32_t id) {
    if (!IsValid(id)) return false;
    m_slots[static_cast<size_t>(id)].reset();
    --m_count;
    if (id < m_firstFreeHint) m_firstFreeHint = id;
    return true;
  }

  bool IsValid(int32_t id) const {
    return id >= 0 && static_cast<size_t>(id) < m_slots.size() &&
           m_slots[static_cast<size_t>(id)].has_value();
  }

  // The entry of a valid id, null otherwise.
  T* Find(int32_t id) { return IsValid(id) ? &*m_slots[static_cast<size_t>(id)] : nullptr; }
  const T* Find(int32_t id) const {
    return IsValid(id) ? &*m_slots[static_cast<size_t>(id)] : nullptr;
  }

  // Number of used slots, and the number of slots (used or free).
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return static_cast<int32_t>(m_slots.size()); }
  bool IsEmpty() const { return m_count == 0; }

  // Removes every entry; the capacity stays.
  void Clear() {
    for (auto& slot : m_slots) slot.reset();
    m_count = 0;
    m_firstFreeHint = 0;
  }

  // Calls f(id, entry) for every used slot in ascending id. f must not add or remove entries.
  template <class F>
  void ForEach(F&& f) {
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i]) f(static_cast<int32_t>(i), *m_slots[i]);
  }
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i]) f(static_cast<int32_t>(i), *m_slots[i]);
  }

  // The smallest used id above the given one (pass -1 for the first), or -1 when there is none.
  // Lets callers walk the table while they add or remove entries.
  int32_t Next(int32_t after) const {
    if (after < kNone) after = kNone;
    for (size_t i = static_cast<size_t>(after + 1); i < m_slots.size(); ++i)
      if (m_slots[i]) return static_cast<int32_t>(i);
    return kNone;
  }

 private:
  int32_t FindFreeSlot() const {
    for (size_t i = static_cast<size_t>(m_firstFreeHint); i < m_slots.size(); ++i)
      if (!m_slots[i]) return static_cast<int32_t>(i);
    return kNone;
  }

  std::vector<std::optional<T>> m_slots;
  int32_t m_count = 0;
  // No slot below this index is free.
  int32_t m_firstFreeHint = 0;
};

}  // namespace kv
