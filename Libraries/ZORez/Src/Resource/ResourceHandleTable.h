#pragma once
// kv::ResourceHandleTable: the resource manager's open handles, from handle number to a value.
// Handles are handed out in rising order and most live briefly, so the table is one array
// indexed by the handle's low bits (probing on to the next slot when two open handles share
// them): finding, adding and removing a handle touch one or two slots and allocate nothing until
// more handles are open at once than ever before. LowestHandle gives the order the shutdown
// closes them in. Rules: not thread-safe (the manager's lock guards it); handles are >= 0.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

template <class Value>
class ResourceHandleTable {
 public:
  // The value of an open handle, or null.
  Value* Find(int32_t handle) {
    const size_t i = IndexOf(handle);
    return i == kNone ? nullptr : &m_slots[i].value;
  }
  // Enters a handle that is not in the table.
  void Add(int32_t handle, Value value) {
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    size_t i = Home(handle);
    while (m_slots[i].handle != kEmpty) i = Next(i);
    m_slots[i].handle = handle;
    m_slots[i].value = std::move(value);
    ++m_used;
  }
  // Removes a handle; false when it is not open.
  bool Remove(int32_t handle) {
    size_t hole = IndexOf(handle);
    if (hole == kNone) return false;
    m_slots[hole] = Slot{};
    --m_used;
    // Shift later members of the probe run back, so that every handle stays reachable from its
    // home slot without passing an empty one.
    for (size_t i = Next(hole); m_slots[i].handle != kEmpty; i = Next(i)) {
      const size_t home = Home(m_slots[i].handle);
      const bool reachesHole = (i > hole) ? (home <= hole || home > i) : (home <= hole && home > i);
      if (reachesHole) {
        m_slots[hole] = std::move(m_slots[i]);
        m_slots[i] = Slot{};
        hole = i;
      }
    }
    return true;
  }
  bool Empty() const { return m_used == 0; }
  // The lowest open handle, or -1 when none is open.
  int32_t LowestHandle() const {
    int32_t lowest = -1;
    for (const Slot& s : m_slots) {
      if (s.handle != kEmpty && (lowest < 0 || s.handle < lowest)) lowest = s.handle;
    }
    return lowest;
  }
  void Clear() {
    m_slots.clear();
    m_used = 0;
  }

 private:
  static constexpr int32_t kEmpty = -1;
  static constexpr size_t kNone = ~size_t(0);
  struct Slot {
    int32_t handle = kEmpty;
    Value value{};
  };

  // The slot of an open handle, or kNone. The table is never full, so a probe run ends.
  size_t IndexOf(int32_t handle) const {
    if (m_slots.empty() || handle < 0) return kNone;
    for (size_t i = Home(handle);; i = Next(i)) {
      if (m_slots[i].handle == handle) return i;
      if (m_slots[i].handle == kEmpty) return kNone;
    }
  }
  size_t Home(int32_t handle) const { return static_cast<size_t>(handle) & (m_slots.size() - 1); }
  size_t Next(size_t i) const { return (i + 1) & (m_slots.size() - 1); }
  void Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.clear();
    m_slots.resize(old.empty() ? 64 : old.size() * 2);
    m_used = 0;
    for (Slot& s : old) {
      if (s.handle != kEmpty) Add(s.handle, std::move(s.value));
    }
  }

  std::vector<Slot> m_slots;  // a power of two in size, at most half full
  size_t m_used = 0;
};

}  // namespace kv
