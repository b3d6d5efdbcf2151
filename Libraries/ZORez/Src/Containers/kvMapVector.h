#pragma once
// kv::kvMapVector<T>: a slot array of T indexed by a non-negative int32 id, each slot used or free.
// Rules: inserting without an id takes the smallest free id (the free ids form a min-heap; when none
// is free the array first grows by 16 slots); inserting at an id grows the array to hold it and
// replaces a used slot's value; a negative id stores nothing. Lookups of a negative id, an id beyond
// the array or a free slot find nothing. Iteration visits the used slots in ascending id on every
// machine. Iterators hold (table, id), so they stay valid while other ids are inserted or released,
// and Erase(it) releases the current id and moves on. Not thread-safe: the owner guards it.
// The archive form is in zorez/Archive/kvMapVectorArchive.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

template <class T>
class kvMapVector {
 public:
  static constexpr int32_t kGrowStep = 16;
  static constexpr int32_t kNone = -1;

  template <bool Const>
  class Iterator {
   public:
    using Table = std::conditional_t<Const, const kvMapVector, kvMapVector>;
    using Value = std::conditional_t<Const, const T, T>;

    Iterator(Table* table, int32_t id) : m_table(table), m_id(id) {}
    // The current id and value.
    int32_t id() const { return m_id; }
    Value& value() const { return *m_table->m_slots[static_cast<size_t>(m_id)]; }
    std::pair<int32_t, Value&> operator*() const { return {m_id, value()}; }
    Iterator& operator++() {
      m_id = m_table->Next(m_id);
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_id == b.m_id; }

   private:
    Table* m_table;
    int32_t m_id;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  // Stores the value at the smallest free id and returns that id.
  int32_t Insert(T value) {
    int32_t id = PopFreeId();
    if (id == kNone) {
      const int32_t old = Capacity();
      Grow(old + kGrowStep);
      id = PopFreeId();
    }
    m_slots[static_cast<size_t>(id)].emplace(std::move(value));
    ++m_count;
    return id;
  }

  // Stores the value at id, replacing a value already there, and returns id; the array grows to
  // hold id. A negative id stores nothing and returns -1.
  int32_t InsertAt(int32_t id, T value) {
    if (id < 0) return kNone;
    if (id >= Capacity()) Grow(id + 1);
    auto& slot = m_slots[static_cast<size_t>(id)];
    if (!slot) ++m_count;  // its entry in the free heap goes stale and is skipped later
    slot.emplace(std::move(value));
    return id;
  }

  // Frees the slot (its value is destroyed); false when the id was not used.
  bool Release(int32_t id) {
    if (!IsPresent(id)) return false;
    m_slots[static_cast<size_t>(id)].reset();
    --m_count;
    PushFreeId(id);
    return true;
  }

  // Releases the iterator's id and returns the iterator of the next used id.
  iterator Erase(iterator it) {
    const int32_t id = it.id();
    ++it;
    Release(id);
    return it;
  }

  bool IsPresent(int32_t id) const {
    return id >= 0 && id < Capacity() && m_slots[static_cast<size_t>(id)].has_value();
  }
  // The value at id, null when the id is not used.
  T* Find(int32_t id) { return IsPresent(id) ? &*m_slots[static_cast<size_t>(id)] : nullptr; }
  const T* Find(int32_t id) const { return IsPresent(id) ? &*m_slots[static_cast<size_t>(id)] : nullptr; }

  // Number of used slots, and of all slots.
  int32_t Count() const { return m_count; }
  int32_t Capacity() const { return static_cast<int32_t>(m_slots.size()); }
  bool IsEmpty() const { return m_count == 0; }

  // Destroys every value and frees every slot; the array keeps its size.
  void Clear() {
    for (auto& slot : m_slots) slot.reset();
    m_count = 0;
    RebuildFreeHeap();
  }

  // The smallest used id above after (-1 for the first), -1 when there is none.
  int32_t Next(int32_t after) const {
    if (after < kNone) after = kNone;
    for (size_t i = static_cast<size_t>(after) + 1; i < m_slots.size(); ++i)
      if (m_slots[i]) return static_cast<int32_t>(i);
    return kNone;
  }

  iterator begin() { return iterator(this, Next(kNone)); }
  iterator end() { return iterator(this, kNone); }
  const_iterator begin() const { return const_iterator(this, Next(kNone)); }
  const_iterator end() const { return const_iterator(this, kNone); }

 private:
  // The array grows to size slots; the new ones are free.
  void Grow(int32_t size) {
    const int32_t old = Capacity();
    m_slots.resize(static_cast<size_t>(size));
    for (int32_t id = old; id < size; ++id) PushFreeId(id);
  }
  void PushFreeId(int32_t id) {
    m_freeIds.push_back(id);
    std::push_heap(m_freeIds.begin(), m_freeIds.end(), std::greater<int32_t>());
    // Stale entries (ids used again through InsertAt) are dropped before they outnumber the slots.
    if (m_freeIds.size() > 2 * m_slots.size() + static_cast<size_t>(kGrowStep)) RebuildFreeHeap();
  }
  // The smallest free id taken off the heap, -1 when no slot is free.
  int32_t PopFreeId() {
    while (!m_freeIds.empty()) {
      std::pop_heap(m_freeIds.begin(), m_freeIds.end(), std::greater<int32_t>());
      const int32_t id = m_freeIds.back();
      m_freeIds.pop_back();
      if (id < Capacity() && !m_slots[static_cast<size_t>(id)]) return id;
    }
    return kNone;
  }
  void RebuildFreeHeap() {
    m_freeIds.clear();
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (!m_slots[i]) m_freeIds.push_back(static_cast<int32_t>(i));
    std::make_heap(m_freeIds.begin(), m_freeIds.end(), std::greater<int32_t>());
  }

  std::vector<std::optional<T>> m_slots;
  // Min-heap of free ids; may hold ids that InsertAt used since (skipped when popped) and repeats.
  std::vector<int32_t> m_freeIds;
  int32_t m_count = 0;
};

}  // namespace kv
