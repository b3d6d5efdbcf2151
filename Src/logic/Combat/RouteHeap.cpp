/*
 * Orders route nodes by key and records where each one sits, so a key can be lowered without
 * searching for its node. Both tables are written together in place, which ends every rise and
 * sink.
 */
#include "logic/Combat/RouteHeap.h"

RouteHeap::RouteHeap(size_t nodeCount) : m_slots(nodeCount + 1), m_slotOf(nodeCount, 0u) {
  if (m_slots.size() < 2) m_slots.resize(2);
}

void RouteHeap::place(size_t slot, Entry entry) {
  m_slots[slot] = entry;
  m_slotOf[static_cast<size_t>(entry.node)] = static_cast<uint32_t>(slot);
}

// Parents shift down and the moving pair is written last: key 2 in slot 5 under key 4 in slot 2
// trades places with it, then stops below a root of 1.
void RouteHeap::rise(size_t slot) {
  const Entry moving = m_slots[slot];
  while (slot > 1 && m_slots[slot / 2].key > moving.key) {
    place(slot, m_slots[slot / 2]);
    slot /= 2;
  }
  place(slot, moving);
}

void RouteHeap::sink(size_t slot) {
  const Entry moving = m_slots[slot];
  for (;;) {
    size_t child = slot * 2;
    if (child > m_size) break;
    if (child + 1 <= m_size && m_slots[child + 1].key < m_slots[child].key) ++child;
    if (!(m_slots[child].key < moving.key)) break;
    place(slot, m_slots[child]);
    slot = child;
  }
  place(slot, moving);
}

void RouteHeap::push(float key, int32_t node) {
  if (m_size + 1 >= m_slots.size()) m_slots.resize(m_slots.size() * 2);
  ++m_size;
  place(m_size, Entry{key, node});
  rise(m_size);
}

void RouteHeap::decreaseKey(int32_t node, float key) {
  const size_t slot = m_slotOf[static_cast<size_t>(node)];
  m_slots[slot].key = key;
  rise(slot);
}

int32_t RouteHeap::pop() {
  const int32_t node = m_slots[1].node;
  // Cleared before the last pair moves up; sink then records that pair's new slot.
  m_slotOf[static_cast<size_t>(node)] = 0;
  const Entry last = m_slots[m_size];
  --m_size;
  if (m_size > 0) {
    m_slots[1] = last;
    sink(1);
  }
  return node;
}
