/*
 * Grows the outer vector on demand, so a reference from List is invalid once a higher new index is
 * requested.
 */
#include "engine/Vegetation/CSpeedTreeInstancePool.h"

std::vector<CSpeedTreeInstancePool::Record>& CSpeedTreeInstancePool::List(size_t index) {
  if (index >= m_lists.size()) m_lists.resize(index + 1);
  return m_lists[index];
}

void CSpeedTreeInstancePool::ClearLists(size_t count) {
  for (size_t i = 0; i < count && i < m_lists.size(); ++i) m_lists[i].clear();
}
