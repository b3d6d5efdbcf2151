#pragma once
// RouteHeap: the open list of a layer-graph route search: a binary min-heap of (key, node) pairs
// in slots numbered from 1, with a node-to-slot table so that a node's key is lowered in place
// and a node is never held twice. Equal keys are settled by fixed rules, so that the same search
// always finds the same one of several equally good routes: a rising pair passes only parents
// with a strictly greater key; a sinking pair goes to the left child unless the right one's key is
// strictly smaller, and only while that child's key is strictly smaller than its own.
// Rules: logic thread only; one per search.
#include <cstddef>
#include <cstdint>
#include <vector>

class RouteHeap {
 public:
  // An empty heap for nodes 0 .. nodeCount - 1; its capacity starts at nodeCount (at least 1) and
  // doubles when full.
  explicit RouteHeap(size_t nodeCount);

  bool empty() const { return m_size == 0; }
  size_t size() const { return m_size; }
  // Whether node is held (pushed and not yet popped).
  bool contains(int32_t node) const { return m_slotOf[static_cast<size_t>(node)] != 0; }
  // Adds a node not held yet.
  void push(float key, int32_t node);
  // Lowers the key of a held node to key (not above its current key) and lets it rise.
  void decreaseKey(int32_t node, float key);
  // Removes the pair with the smallest key and gives its node; the heap must not be empty.
  int32_t pop();
  // The smallest key; the heap must not be empty.
  float topKey() const { return m_slots[1].key; }

 private:
  struct Entry {
    float key = 0.0f;
    int32_t node = -1;
  };
  void place(size_t slot, Entry entry);
  void rise(size_t slot);
  void sink(size_t slot);

  std::vector<Entry> m_slots;     // slot 0 unused; slots 1 .. m_size hold the pairs
  std::vector<uint32_t> m_slotOf;  // per node: its slot, 0 when not held
  size_t m_size = 0;
};
