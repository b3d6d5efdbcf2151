#pragma once
// logic::UnitIdIndex: a dense view by unit id over one of the traffic controller's maps keyed by
// unit id, for a pass that looks the same ids up many times (each sample of each plan asks for the
// unit's record and its neighbours' records). While bound to a map it answers find and at as the
// map would, each id's entry looked up in the map once; unbound, it hands every call to the map.
// Rules: logic thread only. While bound, no entry of the map is erased (insertions are fine: map
// nodes stay where they are). Ids beyond kMaxDense, and negative ones, always go to the map.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace logic {

template <class V>
class UnitIdIndex {
 public:
  static constexpr int64_t kMaxDense = int64_t(1) << 20;

  // Serves map until unbind; the slots cover the ids up to the map's largest (at most kMaxDense).
  void bind(std::map<int32_t, V>& map) {
    m_map = &map;
    const int64_t top = map.empty() ? -1 : int64_t(map.rbegin()->first);
    m_slots.assign(static_cast<size_t>(std::clamp<int64_t>(top + 1, 0, kMaxDense)), nullptr);
  }
  // The same, every entry's slot filled at once in one walk of the map: for a pass that looks up
  // most of the map's ids once each.
  void bindAll(std::map<int32_t, V>& map) {
    bind(map);
    for (auto& [id, value] : map)
      if (id >= 0 && static_cast<size_t>(id) < m_slots.size()) m_slots[static_cast<size_t>(id)] = &value;
  }
  void unbind() { m_map = nullptr; }

  // What map.find(id) points at, null when the map has no entry.
  V* find(std::map<int32_t, V>& map, int32_t id) {
    if (&map != m_map || id < 0 || static_cast<size_t>(id) >= m_slots.size()) return Lookup(map, id);
    V*& slot = m_slots[static_cast<size_t>(id)];
    if (slot == nullptr) slot = Lookup(map, id);
    return slot;
  }
  // map[id]: the entry, made with its defaults when absent.
  V& at(std::map<int32_t, V>& map, int32_t id) {
    if (V* found = find(map, id)) return *found;
    V& made = map[id];
    if (&map == m_map && id >= 0 && static_cast<size_t>(id) < m_slots.size()) m_slots[static_cast<size_t>(id)] = &made;
    return made;
  }

 private:
  static V* Lookup(std::map<int32_t, V>& map, int32_t id) {
    auto it = map.find(id);
    return it != map.end() ? &it->second : nullptr;
  }

  std::map<int32_t, V>* m_map = nullptr;
  std::vector<V*> m_slots;  // by id: the entry, or null when not looked up yet or absent
};

// Binds an index to a map for one scope.
template <class V>
class UnitIdIndexScope {
 public:
  UnitIdIndexScope(UnitIdIndex<V>& index, std::map<int32_t, V>& map, bool all = false) : m_index(index) {
    if (all) {
      m_index.bindAll(map);
    } else {
      m_index.bind(map);
    }
  }
  ~UnitIdIndexScope() { m_index.unbind(); }
  UnitIdIndexScope(const UnitIdIndexScope&) = delete;
  UnitIdIndexScope& operator=(const UnitIdIndexScope&) = delete;

 private:
  UnitIdIndex<V>& m_index;
};

}  // namespace logic
